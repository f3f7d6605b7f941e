// Dropping an implement as a player at the keys does: the point it is put back at, behind the
// tractor, takes no hitch from it until the tractor has been clear of it once, so backing up
// straight after the drop, to turn round or to get clear, never hitches it again. Driven clear
// and back, it hitches as any point does, and every other point is not held at all.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "screens/practice/PracticeScene.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

constexpr float kDeg = 57.29578f;
float headingOf(const Transform& t) { return std::atan2(t.forward().x, t.forward().z) * kDeg; }

// What the player does after the drop, in steps of keys held.
struct Leg {
    const char* keys;  // any of W S A D
    float metres;      // until the tractor has come this far, or 10 s
};

class Drop : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    VehicleController* car = nullptr;
    Farm_Machinery* fm = nullptr;

    void seatTheTractor() {
        gm = GameManager::instance();
        ASSERT_TRUE(gm);
        ASSERT_NO_FATAL_FAILURE(PressStart());
        tractor = gm->playerVehicles[0].get();
        car = tractor->GetComponent<VehicleController>();
        fm = tractor->GetComponent<Farm_Machinery>();
        Step(40);  // a spawn point placed, the fields prepared
        VHUD_Managera::instance()->controlMessage();
    }
    void openLevel(int level) {
        LoadGame(level);
        seatTheTractor();
    }
    void openPractice() {
        Load([](Scene& s) { content::BuildPracticeScene(s); }, "Gameplay_city");
        seatTheTractor();
    }
    SceneObject* point(MachineType t) const { return gm->playerTools[ImplementSlot(t)].get(); }
    Farm_Machinery_Parts* part(MachineType t) const { return point(t)->GetComponent<Farm_Machinery_Parts>(); }
    void release() {
        for (KeyCode k : {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D}) Input::FeedKey(k, false);
    }
    // The keys held until the tractor stands.
    void standStill() {
        release();
        Input::FeedKey(KeyCode::Space, true);
        for (int i = 0; i < 60 * 4 && std::fabs(car->speedKmh()) > 0.2f; ++i) Step();
        Step(5);
        Input::FeedKey(KeyCode::Space, false);
    }
    // Up to the point from `metres` in front of it at a walk, as a player does, until it hitches.
    void hitch(MachineType t, float metres = 10.0f) {
        const Transform& p = point(t)->transform();
        tractor->transform().SetPositionAndRotation(p.position() + p.forward() * metres + Vec3(0, 0.3f, 0),
                                                    QuatFromEuler({0, headingOf(p) + 180.0f, 0}));
        Step(2);
        for (int i = 0; i < 60 * 10 && !fm->isMounted; ++i) {
            Input::FeedKey(KeyCode::W, car->speedKmh() < 6.0f);
            Step();
        }
        standStill();
        ASSERT_TRUE(fm->isMounted);
        ASSERT_EQ(fm->_machineType, t);
    }
    // "Mount" at the keys, the banner a hitch may post read first (it holds the wheel).
    void pressMount() {
        VHUD_Managera::instance()->controlMessage();
        Play({R"("key": "E", "action": "down")", R"("key": "E", "action": "up")"});
        Step(2);
    }
    // Holds a leg's keys; whether the tractor was ever in `watched`'s trigger on the way.
    bool drive(const Leg& leg, Farm_Machinery_Parts* watched) {
        const std::string keys = leg.keys;
        const Vec3 from = tractor->transform().position();
        bool entered = false;
        for (int i = 0; i < 60 * 10; ++i) {
            const Vec3 at = tractor->transform().position();
            if (glm::length(Vec2(at.x - from.x, at.z - from.z)) >= leg.metres) break;
            VHUD_Managera::instance()->controlMessage();
            Input::FeedKey(KeyCode::W, keys.find('W') != std::string::npos && car->speedKmh() < 8.0f);
            Input::FeedKey(KeyCode::S, keys.find('S') != std::string::npos);
            Input::FeedKey(KeyCode::A, keys.find('A') != std::string::npos);
            Input::FeedKey(KeyCode::D, keys.find('D') != std::string::npos);
            Step();
            // A hitch uses the point up in the frame it is entered.
            entered |= watched && (watched->inTrigger || !watched->gameObject().activeSelf());
            if (fm->isMounted) break;
        }
        standStill();
        return entered;
    }
};

// What the player does after dropping the implement, and whether it hitches again: backing up
// at once (straight, or turning round either way, or after creeping on a little) never does;
// driven clear first and backed into, it does, and so does a tractor that backed up over it,
// came out beyond it and drives back into it. On the plow's level and with
// the practice farm's water tank.
TEST_F(Drop, ADroppedImplementHitchesAgainOnlyOnceTheTractorWasClearOfIt) {
    const struct Case {
        const char* what;
        std::vector<Leg> legs;
        bool hitches;
    } cases[] = {
        {"backing straight up at once", {{"S", 10.0f}}, false},
        {"backing up at full lock left", {{"SA", 8.0f}}, false},
        {"backing up at full lock right", {{"SD", 8.0f}}, false},
        {"creeping on a metre, then backing up", {{"W", 1.0f}, {"S", 10.0f}}, false},
        {"driven 10 m clear, then backing up into it", {{"W", 10.0f}, {"S", 12.0f}}, true},
        {"backed up over it and out beyond, then forward into it", {{"S", 12.0f}, {"W", 12.0f}}, true},
    };
    const struct Where {
        const char* what;
        int level;  // -1: the practice farm
        MachineType implement;
    } wheres[] = {{"LEVEL 6, the plow", 5, MachineType::Plowing_Machine},
                  {"the practice farm, the water tank", -1, MachineType::Watering_Machine}};
    for (const Where& w : wheres)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            if (w.level >= 0) openLevel(w.level);
            else openPractice();
            hitch(w.implement);
            pressMount();
            ASSERT_FALSE(fm->isMounted);
            SceneObject* p = point(w.implement);
            ASSERT_TRUE(p->activeInHierarchy()) << "put back where it was carried";
            bool entered = false;
            for (const Leg& l : c.legs) entered |= drive(l, part(w.implement));
            EXPECT_TRUE(entered) << "the tractor came into its trigger";
            EXPECT_EQ(fm->isMounted, c.hitches);
            if (c.hitches) EXPECT_EQ(fm->_machineType, w.implement);
            EXPECT_EQ(p->activeInHierarchy(), !c.hitches);
            release();
            SceneManager::Shutdown();
            if (HasFailure()) return;
        }
}

// Held, the point neither halts the tractor rolling over it nor says anything: it is as if
// nothing lay there.
TEST_F(Drop, TheTractorRollsOverItsJustDroppedImplementUnchecked) {
    openLevel(5);
    hitch(MachineType::Plowing_Machine);
    pressMount();
    Farm_Machinery_Parts* p = part(MachineType::Plowing_Machine);
    ASSERT_TRUE(p->heldFor(tractor->transform()));
    float slowest = 1e9f;
    bool in = false;
    for (int i = 0; i < 60 * 6 && !(in && !p->inTrigger); ++i) {
        Input::FeedKey(KeyCode::S, true);
        Step();
        if (p->inTrigger) {
            in = true;
            slowest = std::min(slowest, std::fabs(car->speedKmh()));
        }
    }
    release();
    ASSERT_TRUE(in);
    EXPECT_GT(slowest, 2.0f) << "km/h over it: never brought to a halt";
    EXPECT_FALSE(fm->isMounted);
}

// Every implement on the practice farm: dropped and backed straight up over, none hitches.
TEST_F(Drop, EveryPracticeImplementDroppedAndBackedOverStaysDown) {
    for (int m = static_cast<int>(MachineType::Watering_Machine); m <= static_cast<int>(MachineType::Trolly); ++m) {
        const auto t = static_cast<MachineType>(m);
        SCOPED_TRACE(MachineTitle(t));
        openPractice();
        hitch(t);
        pressMount();
        ASSERT_FALSE(fm->isMounted);
        EXPECT_TRUE(drive({"S", 10.0f}, part(t))) << "backed over it";
        EXPECT_FALSE(fm->isMounted);
        EXPECT_TRUE(point(t)->activeInHierarchy());
        release();
        SceneManager::Shutdown();
    }
}

// Another implement's point is not held by a drop: dropped beside it and backed into it, or
// dropped while standing in it, that one hitches as a point does. The one dropped stays held.
TEST_F(Drop, AnotherPointBesideTheDropHitchesAsAnyPointDoes) {
    const struct Case {
        const char* what;
        float behind;  // metres from the tractor's middle back to the other point, when dropped
        bool backUp;
    } cases[] = {
        {"dropped with the other 8 m behind, backed into it", 8.0f, true},
        {"dropped with the other 12 m behind, backed into it", 12.0f, true},
        {"dropped standing in the other", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openPractice();
        const MachineType carried = MachineType::Seeding_Machine, other = MachineType::Plowing_Machine;
        hitch(carried);
        // Brought to stand in line with the other point, facing away from it (its heading).
        const Transform& o = point(other)->transform();
        tractor->transform().SetPositionAndRotation(o.position() + o.forward() * c.behind + Vec3(0, 0.3f, 0), o.rotation());
        Step(10);
        ASSERT_TRUE(fm->isMounted);
        ASSERT_EQ(fm->_machineType, carried) << "a point never swaps what is carried";
        pressMount();
        if (c.backUp) {
            ASSERT_FALSE(fm->isMounted);
            drive({"S", c.behind + 4.0f}, nullptr);
        }
        EXPECT_TRUE(fm->isMounted);
        EXPECT_EQ(fm->_machineType, other);
        EXPECT_FALSE(point(other)->activeInHierarchy());
        EXPECT_TRUE(point(carried)->activeInHierarchy());
        release();
        SceneManager::Shutdown();
    }
}

}  // namespace
}  // namespace hm
