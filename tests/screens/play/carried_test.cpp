// Driven into another pick-up point, the tractor keeps what it carries: the player is told at
// once what is carried and which control drops it, in the words of the device in use, and the
// guide keeps pointing at what the level wants. A drop the player asked for says nothing. The
// way home from town starts with the trolley on the hitch, and keeps it past the yard's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "guidance/Guide.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class Carried : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    Farm_Machinery* fm = nullptr;

    // Level index 5 (through the yard gate, then the sprayer) at its mount step, the tractor in
    // the test's hands.
    void atTheMountStep() {
        gm = LoadGame(5);
        ASSERT_TRUE(gm);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        GateCounts::level1 = 1;  // through the yard gate
        Step(2);
        VHUD_Managera::instance()->controlMessage();
        tractor = gm->playerVehicles[0].get();
        fm = tractor->GetComponent<Farm_Machinery>();
        PlayerDriver::Seat(*tractor, false);
        ASSERT_EQ(FindObjectOfType<LevelGoals>()->currentGoal().machine, MachineType::Spraying_Machine);
    }
    SceneObject* point(MachineType t) const { return gm->playerTools[ImplementSlot(t)].get(); }
    // Drives the tractor straight into `t`'s pick-up point from 8 m before it, as a player would,
    // and reads the banner that may come up.
    void driveInto(MachineType t) {
        // From a side where no other pick-up point lies on the way in (a dropped implement lies
        // where it hung, perhaps beside another), from the yard's open side first (a point the
        // level moved back stands near the fence).
        const Vec3 at = point(t)->transform().position();
        float yaw = 0.0f;
        for (float y : {180.0f, 0.0f, 90.0f, 270.0f}) {
            const Vec3 d(std::sin(glm::radians(y)), 0.0f, std::cos(glm::radians(y)));
            bool clear = true;
            for (auto& r : gm->playerTools)
                if (SceneObject* o = r.get(); o && o != point(t) && o->activeInHierarchy()) {
                    const Vec3 off = o->transform().position() - at;
                    const float along = std::clamp(-glm::dot(off, d), 0.0f, 10.0f);
                    clear &= glm::length(Vec2(off.x, off.z) + Vec2(d.x, d.z) * along) > 5.0f;
                }
            if (clear) {
                yaw = y;
                break;
            }
        }
        const Vec3 d(std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw)));
        auto* car = tractor->GetComponent<VehicleController>();
        tractor->transform().SetPositionAndRotation(at - d * 8.0f + Vec3(0, 0.3f, 0), QuatFromEuler({0, yaw, 0}));
        const std::string said = note()->activeSelf() ? noteText() : "";
        for (int i = 0; i < 60 * 6; ++i) {
            car->controls = {};
            car->controls.throttle = 0.5f;
            const MachineType before = fm->_machineType;
            Step();
            // Hitched or told: the player stops there.
            if (fm->_machineType != before || (note()->activeSelf() && noteText() != said)) break;
        }
        car->controls = VehicleControls::Braking();
        Step(30);
        VHUD_Managera::instance()->controlMessage();  // a hitch posts the next banner
    }
    SceneObject* note() const { return scene().Find("HUD/MachineNote", true); }
    std::string noteText() const { return note()->transform().Find("Text")->gameObject().GetComponent<Text>()->text; }
};

TEST_F(Carried, DrivenIntoAnotherPointItKeepsWhatItCarriesAndSaysHowToSwap) {
    struct Case {
        const char* how;
        MachineType carried;  // hitched first
        MachineType into;     // then driven into
        const char* hitchSays;  // the first hitch's note ("" for none)
        const char* says;
    };
    const Case cases[] = {
        {"the sprayer, driven into the plow", MachineType::Spraying_Machine, MachineType::Plowing_Machine, "",
         "You are carrying the Spraying Machine. Press Mount (E) to drop it first, then the Plowing Machine hitches"},
        {"the wrong implement, driven into the sprayer", MachineType::Plowing_Machine, MachineType::Spraying_Machine,
         "You hitched the Plowing Machine; this level wants the Spraying Machine: press Mount (E) to drop it",
         "You are carrying the Plowing Machine. Press Mount (E) to drop it first, then the Spraying Machine hitches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        atTheMountStep();
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        driveInto(c.carried);
        ASSERT_EQ(fm->_machineType, c.carried);
        EXPECT_EQ(note()->activeSelf() ? noteText() : "", c.hitchSays);
        driveInto(c.into);
        EXPECT_EQ(fm->_machineType, c.carried) << "it stays on";
        EXPECT_TRUE(point(c.into)->activeSelf()) << "and the other one stays in the yard";
        ASSERT_TRUE(note()->activeInHierarchy()) << "said at once";
        EXPECT_EQ(noteText(), c.says);
        EXPECT_TRUE(tractor->GetComponent<VehicleController>()->canControl) << "the note holds nothing";
        Guide* guide = Guide::instance();
        ASSERT_TRUE(guide && guide->aim());
        if (c.carried != MachineType::Spraying_Machine) {
            EXPECT_EQ(guide->kind(), Guide::Kind::Pickup) << "the level's implement is still wanted";
            EXPECT_EQ(guide->aim(), &point(MachineType::Spraying_Machine)->transform());
        }
        // Dropped there, as the note says: the entered one hitches.
        Play({R"("key": "E", "action": "down")", R"("key": "E", "action": "up")"});
        Step(5);
        EXPECT_EQ(fm->_machineType, c.into);
        SceneManager::Shutdown();
    }
}

TEST_F(Carried, ADropThePlayerAskedForSaysNothing) {
    atTheMountStep();
    driveInto(MachineType::Spraying_Machine);
    ASSERT_TRUE(fm->isMounted);
    Play({R"("key": "E", "action": "down")", R"("key": "E", "action": "up")"});
    Step(5);
    EXPECT_FALSE(fm->isMounted);
    EXPECT_FALSE(note()->activeSelf());
}

// The way home names the trolley as its implement: driven into another point, it keeps it.
TEST_F(Carried, TheWayHomeStartsWithTheTrolleyOnTheHitchAndKeepsIt) {
    for (int level : {8, 10, 19, 21}) {
        SCOPED_TRACE(level);
        gm = LoadGame(level);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        tractor = gm->playerVehicles[0].get();
        fm = tractor->GetComponent<Farm_Machinery>();
        EXPECT_TRUE(fm->isMounted);
        EXPECT_EQ(fm->_machineType, MachineType::Trolly);
        EXPECT_FALSE(point(MachineType::Trolly)->activeSelf()) << "nothing glows back in the yard";
        PlayerDriver::Seat(*tractor, false);
        driveInto(MachineType::Seeding_Machine);
        EXPECT_EQ(fm->_machineType, MachineType::Trolly);
        EXPECT_TRUE(note()->activeInHierarchy());
        SceneManager::Shutdown();
    }
}

}  // namespace
}  // namespace hm
