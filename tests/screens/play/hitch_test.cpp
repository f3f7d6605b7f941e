// Hitching in the yard as a player at the keys meets it: a hitch of an implement the level does
// not want says so at once, in the words of the device in use, and the help says it while it is
// on; a hitch of the wanted one says nothing new. Each pick-up point's trigger lies inside the
// ring drawn round it, and a tractor turning toward the wanted ring, from wherever a player comes
// into the yard, reaches it without touching another point. After the hitch turns the tractor to
// the point's heading, the chase camera eases round behind it instead of whipping round.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraController.h"
#include "controls/PlayerDriver.h"
#include "core/Prompts.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "guidance/Guide.h"
#include "hud/GoalHelp.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "loaders/LevelData.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "screens/practice/PracticeScene.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

constexpr float kDeg = 57.29578f;
float headingOf(const Transform& t) { return std::atan2(t.forward().x, t.forward().z) * kDeg; }
float turnBetween(float a, float b) { return std::fmod(b - a + 540.0f, 360.0f) - 180.0f; }

class Hitch : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    VehicleController* car = nullptr;
    Farm_Machinery* fm = nullptr;

    void TearDown() override {
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        GameSceneTest::TearDown();
    }
    // The level started, its first banner read, the tractor where the level put it.
    void open(int level) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        ASSERT_NO_FATAL_FAILURE(PressStart());
        tractor = gm->playerVehicles[0].get();
        car = tractor->GetComponent<VehicleController>();
        fm = tractor->GetComponent<Farm_Machinery>();
        Step(40);  // a spawn point placed, the fields prepared
        VHUD_Managera::instance()->controlMessage();
    }
    SceneObject* point(MachineType t) const { return gm->playerTools[ImplementSlot(t)].get(); }
    // The implement the level's goal names, else the one whose ring glows (a gate may come first).
    MachineType wanted() const {
        const ScriptGoal g = FindObjectOfType<LevelGoals>()->currentGoal();
        if (!g.finished && IsImplement(g.machine)) return g.machine;
        for (auto& r : gm->playerTools)
            if (auto* part = r ? r->GetComponent<Farm_Machinery_Parts>() : nullptr; part && part->_particle && part->_particle->activeSelf())
                return part->_machineryPart;
        return MachineType::Tractor;
    }
    HudNote* note() const { return VHUD_Managera::instance()->note.get(); }
    std::string noteShown() const {
        HudNote* n = note();
        return n && n->panel && n->panel->activeInHierarchy() ? n->label->gameObject().GetComponent<Text>()->text : "";
    }
    // Drives the tractor into `t`'s point from 10 m in front of it, as a player comes up to it.
    void driveInto(MachineType t) {
        const Transform& p = point(t)->transform();
        tractor->transform().SetPositionAndRotation(p.position() + p.forward() * 10.0f + Vec3(0, 0.3f, 0),
                                                    QuatFromEuler({0, headingOf(p) + 180.0f, 0}));
        PlayerDriver::Seat(*tractor, false);
        for (int i = 0; i < 60 * 8 && !(fm->isMounted && fm->_machineType == t); ++i) {
            car->controls = {};
            car->controls.throttle = 0.4f;
            Step();
        }
        car->controls = VehicleControls::Braking();
        Step();
    }
    // A player at the keys heading for the pointer's aim: A or D held while it lies more than a
    // few degrees off the nose, W held below `kmh`. Until `t` hitches or `frames` run out;
    // whether any other point's trigger was entered on the way.
    bool keysToward(float kmh, int frames, float passZ = 1e9f) {
        bool touched = false;
        for (int i = 0; i < frames && !fm->isMounted; ++i) {
            VHUD_Managera::instance()->controlMessage();
            Guide* g = Guide::instance();
            Transform* aim = g ? g->aim() : nullptr;
            const Vec3 at = tractor->transform().position();
            // Driving on past it first, as a player who missed the ring.
            if (at.z < passZ) passZ = 1e9f;
            const bool passing = passZ < 1e8f;
            float off = 0.0f;
            if (aim) off = turnBetween(headingOf(tractor->transform()),
                                       std::atan2(aim->position().x - at.x, aim->position().z - at.z) * kDeg);
            Input::FeedKey(KeyCode::D, !passing && off > 6.0f);
            Input::FeedKey(KeyCode::A, !passing && off < -6.0f);
            Input::FeedKey(KeyCode::W, car->speedKmh() < kmh);
            Step();
            for (auto& o : gm->playerTools)
                if (o && o.get() != point(wanted()))
                    touched |= o->GetComponent<Farm_Machinery_Parts>()->inTrigger;
        }
        for (KeyCode k : {KeyCode::A, KeyCode::D, KeyCode::W}) Input::FeedKey(k, false);
        return touched;
    }
};

// Which note a hitch brings up, by level and the implement driven into: the wanted one none;
// another one names both, and how to drop it, at the keys.
TEST_F(Hitch, AHitchOfAnImplementTheLevelDoesNotWantSaysSoAtOnce) {
    const struct Case {
        int level;  // index
        MachineType into;
        const char* says;  // nullptr: no note
    } cases[] = {
        {12, MachineType::Plowing_Machine, nullptr},
        {12, MachineType::Seeding_Machine,
         "You hitched the Seeding Machine; this level wants the Plowing Machine: press Mount (E) to drop it"},
        {12, MachineType::Plaining_Machine,
         "You hitched the Clearing Machine; this level wants the Plowing Machine: press Mount (E) to drop it"},
        // Its start gate still ahead: the sprayer is wanted next all the same.
        {16, MachineType::Spraying_Machine, nullptr},
        {16, MachineType::Plowing_Machine,
         "You hitched the Plowing Machine; this level wants the Spraying Machine: press Mount (E) to drop it"},
        {0, MachineType::Plaining_Machine, nullptr},
        {0, MachineType::Trolly, "You hitched the Trolley; this level wants the Clearing Machine: press Mount (E) to drop it"},
        {7, MachineType::Trolly, nullptr},
        {7, MachineType::Seeding_Machine,
         "You hitched the Seeding Machine; this level wants the Trolley: press Mount (E) to drop it"},
        {11, MachineType::Seeding_Machine,
         "You hitched the Seeding Machine; this level wants the Clearing Machine: press Mount (E) to drop it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + ", into the " + MachineTitle(c.into));
        open(c.level);
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        ASSERT_EQ(noteShown(), "") << "nothing said before";
        driveInto(c.into);
        ASSERT_TRUE(fm->isMounted);
        ASSERT_EQ(fm->_machineType, c.into);
        EXPECT_EQ(noteShown(), c.says ? c.says : "");
        // The help says the same while it is on; the goal's own line once it is dropped.
        const std::string help = GoalHelp::Line("tip");
        if (c.says) {
            EXPECT_TRUE(car->canControl) << "the note holds nothing";
            const std::string want = MachineTitle(wanted());
            EXPECT_EQ(help, "Now: The " + std::string(MachineTitle(c.into)) + " is hitched, but this level wants the " + want +
                                ": press Mount (E) to drop it, then drive into the glowing " + want);
            Play({R"("key": "E", "action": "down")", R"("key": "E", "action": "up")"});
            Step(2);
            ASSERT_FALSE(fm->isMounted);
            EXPECT_EQ(GoalHelp::Line("tip").find("is hitched"), std::string::npos) << GoalHelp::Line("tip");
        } else {
            EXPECT_EQ(help.find("is hitched"), std::string::npos) << help;
        }
        SceneManager::Shutdown();
    }
}

// The note and the help name the control of the device the player used last.
TEST_F(Hitch, TheNoteNamesTheControlOfTheDeviceInUse) {
    const struct {
        InputDevice device;
        const char* says;
    } cases[] = {
        {InputDevice::KeysAndMouse, "press Mount (E) to drop it"},
        {InputDevice::Touch, "tap DROP to drop it"},
        {InputDevice::Controller, "press Mount (X) to drop it"},
    };
    for (auto& c : cases) {
        open(12);
        Input::SetLastDevice(c.device);
        driveInto(MachineType::Seeding_Machine);
        Input::SetLastDevice(c.device);  // the scripted drive leaves the device as it was; kept all the same
        Step();
        EXPECT_EQ(noteShown(), std::string("You hitched the Seeding Machine; this level wants the Plowing Machine: ") + c.says);
        EXPECT_NE(GoalHelp::Line("tip").find(c.says), std::string::npos) << GoalHelp::Line("tip");
        SceneManager::Shutdown();
    }
}

// On the practice farm any implement whose field waits is the one wanted, and one that fits no
// field left is said by the farm's own banner: the machines' note adds nothing.
TEST_F(Hitch, ThePracticeFarmSaysItsOwnWord) {
    Load([](Scene& s) { content::BuildPracticeScene(s); }, "Gameplay_city");
    ASSERT_NO_FATAL_FAILURE(PressStart());
    gm = GameManager::instance();
    tractor = gm->playerVehicles[0].get();
    car = tractor->GetComponent<VehicleController>();
    fm = tractor->GetComponent<Farm_Machinery>();
    Step(40);
    driveInto(MachineType::Spraying_Machine);
    ASSERT_EQ(fm->_machineType, MachineType::Spraying_Machine);
    EXPECT_EQ(noteShown(), "");
    EXPECT_EQ(GoalHelp::Line("tip").find("is hitched, but"), std::string::npos);
}

// Every pick-up point of every level and of the practice farm: the corners of its trigger lie
// inside the ring drawn round it, so a tractor beside the ring is clear of the trigger.
TEST_F(Hitch, EveryPickupTriggerLiesInsideItsRing) {
    auto check = [&](const std::string& where) {
        GameManager* g = GameManager::instance();
        ASSERT_TRUE(g);
        ASSERT_EQ(g->playerTools.size(), 6u);
        for (auto& r : g->playerTools) {
            SceneObject* p = r.get();
            ASSERT_TRUE(p);
            SCOPED_TRACE(where + ": " + p->name);
            auto* box = p->GetComponent<BoxCollider>();
            Transform* ring = p->transform().Find("Marker");
            ASSERT_TRUE(box && box->isTrigger() && ring);
            const auto* mr = ring->gameObject().GetComponent<MeshRenderer>();
            ASSERT_TRUE(mr && mr->mesh);
            // The ring's rim on the ground, in the world: its mesh's reach from its middle.
            const Bounds b = mr->mesh->bounds();
            const Vec3 c = ring->TransformPoint(b.center());
            const float radius = glm::length(ring->TransformPoint(b.center() + Vec3(b.extents().x, 0, 0)) - c);
            EXPECT_LT(std::fabs(radius - glm::length(ring->TransformPoint(b.center() + Vec3(0, 0, b.extents().z)) - c)), 0.01f)
                << "a round ring";
            int inside = 0;
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    const Vec3 corner = p->transform().TransformPoint(box->center() + Vec3(box->size().x * sx, 0, box->size().z * sz));
                    const float off = glm::length(Vec2(corner.x - c.x, corner.z - c.z));
                    EXPECT_LE(off, radius) << "a corner " << off << " m from the ring's middle, the rim " << radius << " m";
                    inside += off <= radius;
                }
            EXPECT_EQ(inside, 4);
            // And as wide as a tractor's body may come at it: not a pin-prick.
            EXPECT_GE(std::min(box->size().x, box->size().z), 2.5f);
        }
    };
    for (int level = 0; level < content::LevelData::kLevels; ++level) {
        LoadGame(level);
        Step();
        check("level index " + std::to_string(level));
        SceneManager::Shutdown();
    }
    Load([](Scene& s) { content::BuildPracticeScene(s); }, "Gameplay_city");
    Step();
    check("practice");
}

// From where the level starts the tractor, from the road beside the yard, from the yard's north
// side and across it, and after driving past the ring: a player at the keys who turns toward the
// wanted ring hitches it and touches no other point on the way, at walking pace, at a trot and
// flat out. Every level that asks for an implement in the yard, with its own yard.
TEST_F(Hitch, ATractorTurningTowardTheWantedRingTouchesNoOtherPoint) {
    const struct Way {
        const char* what;
        Vec2 at;      // x, z; for a miss: beside the wanted ring, ahead of it
        float yaw;
        bool miss;    // drives on past the ring before it turns back
    } ways[] = {
        {"where the level starts it", {0, 0}, 0, false},
        {"down the road beside the yard", {30, 0}, 180, false},
        {"down the road, farther up", {30, 12}, 180, false},
        {"into the yard from the north", {0, 14}, 180, false},
        {"from the barn's side", {-12, 14}, 180, false},
        {"across the yard westward", {20, -8}, 270, false},
        {"across the yard eastward", {-38, -8}, 90, false},
        {"past it on its east side", {4, 16}, 180, true},
        {"past it on its west side", {-4, 16}, 180, true},
    };
    int runs = 0;
    for (int level = 0; level < content::LevelData::kLevels; ++level) {
        open(level);
        const MachineType want = wanted();
        const bool driven = GameManager::vehicle == 0;
        SceneManager::Shutdown();
        if (!IsImplement(want) || !driven) continue;  // the way home carries the trolley; a harvester's level
        for (const Way& w : ways)
            for (float kmh : {8.0f, 15.0f, 25.0f}) {
                // Past the ring flat out, a player slows before turning back.
                if (w.miss && kmh > 20.0f) continue;
                SCOPED_TRACE("level index " + std::to_string(level) + ", " + w.what + ", " + std::to_string(int(kmh)) +
                             " km/h");
                open(level);
                const Vec3 ring = point(want)->transform().position();
                float passZ = 1e9f;
                if (w.miss) {
                    tractor->transform().SetPositionAndRotation(ring + Vec3(w.at.x, 0.3f, w.at.y), QuatFromEuler({0, w.yaw, 0}));
                    passZ = ring.z - 3.0f;
                } else if (std::string(w.what) != "where the level starts it") {
                    tractor->transform().SetPositionAndRotation({w.at.x, 0.3f, w.at.y}, QuatFromEuler({0, w.yaw, 0}));
                }
                Step(2);
                const bool touched = keysToward(kmh, 60 * 60, passZ);
                EXPECT_FALSE(touched) << "another point's trigger was entered";
                EXPECT_TRUE(fm->isMounted) << "the wanted one was reached";
                EXPECT_EQ(fm->_machineType, want);
                ++runs;
                SceneManager::Shutdown();
                if (HasFailure()) return;
            }
    }
    EXPECT_GE(runs, 17 * 25) << "every level with an implement in the yard";
}

// The hitch turns the tractor to the point's heading, a quarter or a half turn from the way it
// came: the chase view turns round behind it from where it was, a little each frame, and stands
// behind it about a second later.
TEST_F(Hitch, AfterTheHitchTheChaseViewEasesRoundBehindTheTractor) {
    const struct {
        const char* what;
        float from;       // the tractor's heading into the point; the point faces 0
        int standFrames;  // held on the brakes after the hitch, then driven on
    } cases[] = {{"a quarter turn", 270.0f, 0},        {"a quarter turn the other way", 90.0f, 0},
                 {"a half turn", 180.0f, 0},           {"a quarter turn, standing first", 270.0f, 40},
                 {"a half turn, standing first", 180.0f, 40}, {"a half turn, standing", 180.0f, 1000}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(12);
        auto* cam = gm->playerCamera->GetComponent<CameraController>();
        ASSERT_TRUE(cam);
        ASSERT_EQ(cam->mode, CameraController::Mode::SmoothFollow);
        const Transform& p = point(MachineType::Plowing_Machine)->transform();
        const Vec3 d(std::sin(c.from / kDeg), 0.0f, std::cos(c.from / kDeg));
        tractor->transform().SetPositionAndRotation(p.position() - d * 14.0f + Vec3(0, 0.3f, 0), QuatFromEuler({0, c.from, 0}));
        PlayerDriver::Seat(*tractor, false);
        Step(2);
        const Transform& view = gm->playerCamera->transform();
        // Driving up to it at a trot, the view settled behind.
        int i = 0;
        for (; i < 60 * 8 && !fm->isMounted; ++i) {
            car->controls = {};
            car->controls.throttle = car->speedKmh() < 10.0f ? 0.6f : 0.0f;
            Step();
        }
        ASSERT_TRUE(fm->isMounted);
        ASSERT_LT(std::fabs(turnBetween(headingOf(tractor->transform()), headingOf(p))), 1.0f) << "the point's heading";
        const float before = headingOf(view);
        float most = 0.0f, first = 0.0f, last = before;
        int behindAt = -1;
        for (int f = 0; f < 150; ++f) {
            // The player drives on with it, or stands for a moment first.
            car->controls = {};
            if (c.standFrames <= f) car->controls.throttle = car->speedKmh() < 10.0f ? 0.6f : 0.0f;
            else car->controls = VehicleControls::Braking();
            Step();
            const float now = headingOf(view), turn = std::fabs(turnBetween(last, now));
            if (f == 0) first = std::fabs(turnBetween(before, now));
            most = std::max(most, turn);
            last = now;
            if (behindAt < 0 && std::fabs(turnBetween(now, headingOf(tractor->transform()))) < 5.0f) behindAt = f;
        }
        // Never much quicker than the whole turn spread evenly over a second (60 frames).
        const float turn = std::fabs(turnBetween(before, headingOf(tractor->transform())));
        EXPECT_GT(turn, 60.0f) << "the hitch turned the tractor";
        EXPECT_LT(first, 6.0f) << "it set out from where it was";
        EXPECT_LT(most, 1.7f * turn / 60.0f + 0.3f) << "degrees in one frame at most, of a turn of " << turn;
        EXPECT_GE(behindAt, 30) << "eased round, not snapped";
        EXPECT_GE(behindAt, 0) << "behind the tractor in the end";
        EXPECT_LE(behindAt, 80) << "about a second";
        SceneManager::Shutdown();
    }
}

}  // namespace
}  // namespace hm
