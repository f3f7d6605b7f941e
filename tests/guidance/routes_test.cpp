// Routes of waypoints, target spots and the tagged zones.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/PathSystem.h"
#include "farming/scripts/LevelScripts.h"
#include "guidance/Targets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Checks the guidance by building small scenes and calling the trigger handlers directly, so
// nothing has to drive or collide. Routes covers PathSystem, which gathers the waypoints of the
// level's group in one array and keeps its count, position and arrow state in the statics temp,
// currpoint and Looknow. TargetSpots covers single spots, the arrow that turns to them and the
// zone tags that set level flags. Statics outlive a scene, so a test sets the level before loading
// and must not rely on what an earlier case left.
class Routes : public test::SceneTest {
protected:
    PathSystem* path = nullptr;
    SceneObject* arrow = nullptr;
    std::vector<SceneObject*> groups;

    // Eleven tractor groups; group g has g % 3 + 2 waypoints; the route array holds 12.
    void build(int level) {
        // Set before the load, since the route is already chosen by the time build returns.
        GameManager::levels = level;
        PlayerPrefs::DeleteAll();
        groups.clear();
        Load([&](Scene& s) {
            s.CreateObject("Hub")->AddComponent<LeveLManager>();
            SceneObject* v = s.CreateObject("Tractor");
            path = v->AddComponent<PathSystem>();
            path->Tractor = true;
            arrow = s.CreateObject("Arrow");
            path->Arrow = arrow;
            path->waypoints.resize(12);
            for (int g = 0; g < 11; ++g) {
                SceneObject* grp = s.CreateObject("Group" + std::to_string(g));
                // Groups 0 to 3 get 2, 3, 4 and 2 waypoints. As the counts repeat every third
                // group, the level test compares the parent as well.
                for (int w = 0; w < g % 3 + 2; ++w) {
                    SceneObject* wp = s.CreateObject("WP", &grp->transform());
                    wp->tag = "waypoint";
                    wp->transform().setPosition({static_cast<float>(w) * 30.0f, 0, static_cast<float>(g)});
                    wp->AddComponent<BoxCollider>(Vec3(4), Vec3(0), true);
                    // Hidden at the start, so a waypoint found active later was switched on by the
                    // route.
                    wp->SetActive(false);
                }
                path->TractorWaypointGroup.push_back(&grp->transform());
                groups.push_back(grp);
            }
            // A group of the other machine, without waypoints, which a tractor's route is expected
            // to leave switched off.
            SceneObject* wheat = s.CreateObject("WheatGroup");
            path->WheatHarvesterWayPointGroup.push_back(&wheat->transform());
        });
        Step();
    }
    // Hands the waypoint's collider to the trigger handler, as if the vehicle had driven in. The
    // slot must already be filled, so i has to stay below temp: the pointer is used unchecked.
    void reach(int i) {
        Transform* w = path->waypoints[static_cast<size_t>(i)].get();
        path->OnTriggerEnter(*w->gameObject().GetComponent<BoxCollider>());
    }
};

TEST_F(Routes, EachLevelTakesItsTractorGroup) {
    struct Case {
        int level, group;
    };
    // Levels 11 apart share a group here (0 and 11, 5 and 16, 6 and 17), and a group of -1 means
    // that the level has no tractor route.
    for (Case c : {Case{0, 0}, Case{11, 0}, Case{4, 4}, Case{5, 6}, Case{16, 6}, Case{7, 7}, Case{21, 10}, Case{6, -1},
                   Case{17, -1}}) {
        build(c.level);
        EXPECT_EQ(PathSystem::TractorGroupFor(c.level), c.group) << c.level;
        if (c.group < 0) {
            // Before level 6 comes the case of group 10 with a count of 3, so the 0 also shows
            // that no stale count survives.
            EXPECT_EQ(PathSystem::temp, 0) << c.level;
        } else {
            EXPECT_EQ(PathSystem::temp, c.group % 3 + 2) << c.level;
            EXPECT_EQ(path->waypoints[0]->parent(), &groups[static_cast<size_t>(c.group)]->transform());
            EXPECT_TRUE(path->waypoints[0]->gameObject().activeSelf());
            EXPECT_TRUE(PathSystem::Looknow);
        }
        EXPECT_FALSE(path->WheatHarvesterWayPointGroup[0]->gameObject().activeSelf()) << c.level;
        SceneManager::Shutdown();
    }
}

TEST_F(Routes, WaypointsPayTenCoinsEachAndTheLastFinishesTheRoute) {
    build(3);  // group 3: 2 waypoints
    ASSERT_EQ(PathSystem::temp, 2);
    Step();
    EXPECT_TRUE(arrow->activeSelf());
    reach(0);
    EXPECT_EQ(PathSystem::currpoint, 1);
    EXPECT_FALSE(path->waypoints[0]->gameObject().activeSelf());
    EXPECT_TRUE(path->waypoints[1]->gameObject().activeSelf());
    reach(1);
    EXPECT_EQ(PathSystem::currpoint, 2);
    EXPECT_FALSE(PathSystem::Looknow);
    EXPECT_FALSE(arrow->activeSelf());
    // Two waypoints at 10 coins each; build cleared the stored money first.
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 20);
    // A trigger of another tag does nothing.
    SceneObject* other = scene().CreateObject("Zone");
    other->tag = "Shop";
    path->OnTriggerEnter(*other->AddComponent<BoxCollider>());
    EXPECT_EQ(PathSystem::currpoint, 2);
}

TEST_F(Routes, FarmingWaypointsAppendsGroupFiveBehindTheFinishedRoute) {
    build(4);  // group 4: 3 waypoints; group 5 has 4
    for (int i = 0; i < 3; ++i) reach(i);
    ASSERT_EQ(PathSystem::currpoint, 3);
    path->farmingWaypoints();
    // 3 + 4 = 7 waypoints, while currpoint stays at 3, which is now the index of the first
    // appended one.
    EXPECT_EQ(PathSystem::temp, 7);
    EXPECT_EQ(PathSystem::currpoint, 3);
    EXPECT_TRUE(path->waypoints[3]->gameObject().activeSelf());
    EXPECT_EQ(path->waypoints[3]->parent(), &groups[5]->transform());
    EXPECT_TRUE(PathSystem::Looknow);
    EXPECT_TRUE(arrow->activeSelf());
}

TEST_F(Routes, AddStopsAtTheRoutesCapacity) {
    build(0);
    path->waypoints.resize(3);
    PathSystem::temp = 2;
    path->ActiveWayPointGroup = &groups[2]->transform();  // 4 more: only one fits
    path->Add();
    // Group 2 brings 4 waypoints, and 2 + 4 = 6 would run past the 3 slots.
    EXPECT_EQ(PathSystem::temp, 3);
}

class TargetSpots : public test::SceneTest {};

TEST_F(TargetSpots, OnlyTheRightMachineCompletesASpotOnce) {
    DetectTriggerTag* spot = nullptr;
    SceneObject *vehicle = nullptr, *marker = nullptr;
    DirectionalArrow* arrow = nullptr;
    Load([&](Scene& s) {
        auto* gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
        marker = s.CreateObject("Marker");
        // Marker and arrow start hidden, so the checks after the first frame prove that the spot
        // switched them on.
        marker->SetActive(false);
        gm->Elemental = marker;
        SceneObject* a = s.CreateObject("Arrow");
        arrow = a->AddComponent<DirectionalArrow>();
        a->SetActive(false);
        gm->directionalArrow = {arrow};
        SceneObject* sp = s.CreateObject("Silo");
        sp->transform().setPosition({20, 0, 5});
        spot = sp->AddComponent<DetectTriggerTag>();
        spot->tagtoDetect = {"Tractor"};
        spot->machineType = MachineType::Trolly;
        vehicle = s.CreateObject("Tractor");
        vehicle->tag = "Tractor";
        vehicle->AddComponent<BoxCollider>();
        vehicle->AddComponent<Farm_Machinery>();
    });
    Step();
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(glm::distance(marker->transform().position(), Vec3(20, 0, 5)), 0.0f, 1e-4);
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    auto* col = vehicle->GetComponent<BoxCollider>();
    auto* fm = vehicle->GetComponent<Farm_Machinery>();
    // Tag and machine type must both match: first the tag fits but the machine doesn't, then the
    // reverse, then both.
    fm->_machineType = MachineType::Plowing_Machine;
    spot->OnTriggerEnter(*col);
    EXPECT_FALSE(spot->done);
    vehicle->tag = "Untagged";
    fm->_machineType = MachineType::Trolly;
    spot->OnTriggerEnter(*col);
    EXPECT_FALSE(spot->done);
    vehicle->tag = "Tractor";
    spot->OnTriggerEnter(*col);
    EXPECT_TRUE(spot->done);
    EXPECT_FALSE(spot->gameObject().activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    // Shown again, it calls the marker and arrows but never completes again.
    spot->done = true;
    spot->gameObject().SetActive(true);
    EXPECT_TRUE(marker->activeSelf());
}

// The target lies 10 m along both x and z, a yaw of 45 degrees, and 3 m lower, a difference that
// must not tilt the arrow.
TEST_F(TargetSpots, ArrowsTurnFlatTowardTheTargetAndHideWhenItIsGone) {
    DirectionalArrow* arrow = nullptr;
    SceneObject* target = nullptr;
    Load([&](Scene& s) {
        arrow = s.CreateObject("Arrow")->AddComponent<DirectionalArrow>();
        arrow->transform().setPosition({0, 3, 0});
        target = s.CreateObject("Target");
        target->transform().setPosition({10, 0, 10});
    });
    arrow->UpdateTarget(&target->transform());
    Step();
    EXPECT_NEAR(arrow->transform().eulerAngles().y, 45.0f, 0.01f);
    EXPECT_NEAR(arrow->transform().eulerAngles().x, 0.0f, 0.01f);
    scene().Destroy(target);
    Step(2);
    EXPECT_FALSE(arrow->gameObject().activeSelf());
}

TEST_F(TargetSpots, TaggedZonesSetTheLevelFlags) {
    // The variable zone is the component on the tractor; other is the object it enters, retagged
    // from step to step.
    tigger_objects* zone = nullptr;
    SceneObject* other = nullptr;
    Load([&](Scene& s) {
        zone = s.CreateObject("Tractor")->AddComponent<tigger_objects>();
        other = s.CreateObject("Zone");
        other->AddComponent<BoxCollider>();
    });
    auto* c = other->GetComponent<BoxCollider>();
    Level1::checkTriggers = 0;
    Spraying_Level::checkPoints = 0;
    other->tag = "Feild";
    zone->OnTriggerEnter(*c);
    EXPECT_EQ(Level1::checkTriggers, 0);  // only from 2
    other->tag = "Drive";
    zone->OnTriggerEnter(*c);
    EXPECT_EQ(Level1::checkTriggers, 1);
    // With the counter at 2 the same tag now counts and takes it to 3.
    Level1::checkTriggers = 2;
    other->tag = "Feild";
    zone->OnTriggerEnter(*c);
    EXPECT_EQ(Level1::checkTriggers, 3);
    other->tag = "Shop";
    zone->OnTriggerEnter(*c);
    EXPECT_EQ(Spraying_Level::checkPoints, 2);
}

}  // namespace
}  // namespace hm
