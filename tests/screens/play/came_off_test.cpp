// An implement that comes off without the player dropping it (the vehicle driven into another
// pick-up point) is said at once, with the control that gets it back in the words of the device
// in use, and the guide points at what to hitch until something is hitched again. A drop the
// player asked for says nothing. The way home from town starts with the trolley on the hitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "guidance/Guide.h"
#include "hud/CameOffNotice.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class CameOff : public test::GameSceneTest {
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
        // where it hung, perhaps beside another).
        const Vec3 at = point(t)->transform().position();
        float yaw = 0.0f;
        for (float y : {0.0f, 90.0f, 180.0f, 270.0f}) {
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
        for (int i = 0; i < 60 * 6; ++i) {
            car->controls = {};
            car->controls.throttle = 0.5f;
            const MachineType before = fm->_machineType;
            Step();
            if (fm->_machineType != before) break;  // hitched or dropped: the player stops there
        }
        car->controls = VehicleControls::Braking();
        Step(30);
        VHUD_Managera::instance()->controlMessage();  // a hitch posts the next banner
    }
    SceneObject* notice() const { return scene().Find("HUD/CameOffNotice", true); }
    std::string noticeText() const { return notice()->transform().Find("Text")->gameObject().GetComponent<Text>()->text; }
};

TEST_F(CameOff, ComingOffOnTheWayIsSaidAtOnceAndTheGuidePointsAtWhatToHitch) {
    struct Case {
        const char* how;
        MachineType carried;  // hitched first
        MachineType into;     // then driven into
        MachineType lost, aimAt;
        const char* says;
    };
    const Case cases[] = {
        {"the sprayer, driven into the plow", MachineType::Spraying_Machine, MachineType::Plowing_Machine,
         MachineType::Spraying_Machine, MachineType::Spraying_Machine,
         "The Spraying Machine came off — back up to it and drive into it to hitch it again (S / Down reverses)"},
        {"the wrong implement, driven into the sprayer", MachineType::Plowing_Machine, MachineType::Spraying_Machine,
         MachineType::Plowing_Machine, MachineType::Spraying_Machine,
         "The Plowing Machine came off — back up and drive into the Spraying Machine again to hitch it (S / Down "
         "reverses)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        atTheMountStep();
        driveInto(c.carried);
        ASSERT_EQ(fm->_machineType, c.carried);
        EXPECT_FALSE(notice()->activeSelf());
        driveInto(c.into);
        EXPECT_EQ(fm->_machineType, MachineType::Tractor) << "it came off";
        EXPECT_EQ(fm->cameOff, c.lost);
        ASSERT_TRUE(notice()->activeInHierarchy()) << "said at once";
        EXPECT_EQ(noticeText(), c.says);
        EXPECT_TRUE(tractor->GetComponent<VehicleController>()->canControl) << "the notice holds nothing";
        Guide* guide = Guide::instance();
        ASSERT_TRUE(guide && guide->aim());
        EXPECT_EQ(guide->kind(), Guide::Kind::Pickup);
        EXPECT_EQ(guide->aim(), &point(c.aimAt)->transform());
        // Hitched again: the notice goes and nothing is wanted back.
        driveInto(c.aimAt);
        EXPECT_EQ(fm->_machineType, c.aimAt);
        EXPECT_EQ(fm->cameOff, MachineType::Tractor);
        EXPECT_FALSE(notice()->activeSelf());
        SceneManager::Shutdown();
    }
}

TEST_F(CameOff, ADropThePlayerAskedForSaysNothing) {
    atTheMountStep();
    driveInto(MachineType::Spraying_Machine);
    ASSERT_TRUE(fm->isMounted);
    Play({R"("key": "E", "action": "down")", R"("key": "E", "action": "up")"});
    Step(5);
    EXPECT_FALSE(fm->isMounted);
    EXPECT_EQ(fm->cameOff, MachineType::Tractor);
    EXPECT_FALSE(notice()->activeSelf());
}

// The way home names the trolley as its implement: one that comes off is wanted back.
TEST_F(CameOff, TheWayHomeStartsWithTheTrolleyOnTheHitchAndWantsItBack) {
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
        EXPECT_EQ(fm->cameOff, MachineType::Trolly);
        EXPECT_TRUE(notice()->activeInHierarchy());
        EXPECT_EQ(Guide::instance()->aim(), &point(MachineType::Trolly)->transform());
        SceneManager::Shutdown();
    }
}

TEST(CameOffNoticeText, NamesWhatCameOffAndWhatToHitch) {
    EXPECT_EQ(CameOffNotice::Text(MachineType::Trolly, MachineType::Tractor),
              "The Trolly came off — back up to it and drive into it to hitch it again ({Brake} reverses)");
    EXPECT_EQ(CameOffNotice::Text(MachineType::Trolly, MachineType::Trolly),
              CameOffNotice::Text(MachineType::Trolly, MachineType::Tractor));
}

}  // namespace
}  // namespace hm
