// Level scripts on the real play scene: the spraying level's shop route, the trolley level's
// targets, the route home, and the two harvest levels with their vehicle switches.
#include <gtest/gtest.h>

#include "core/Prompts.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/L1_Script.h"
#include "farming/scripts/LevelScripts.h"
#include "platform/prefs/PlayerPrefs.h"
#include "guidance/PathSystem.h"
#include "guidance/Targets.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/BoxCollider.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Several scripts keep their progress in static counters, which outlive the scene. Tests here
// therefore set them on purpose, either to imitate a zone being entered or to leave a stale value
// behind for the next start.
class LevelScripts : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    // Belongs to vehicle 0, the tractor, even while a script has put the player in a harvester.
    // Mounting through it only makes sense for the tractor's steps.
    Farm_Machinery* fm = nullptr;
    template <class S>
    S* start(int level) {
        // Loading comes first, since gm and the vehicles are taken from the loaded scene. The
        // result is null when the level carries a different script, so callers assert on it before
        // use.
        gm = LoadGame(level);
        fm = gm->playerVehicles[0]->GetComponent<Farm_Machinery>();
        Step();
        Time::setTimeScale(1.0f);
        Step(40);  // past the fields' preparation
        return FindObjectOfType<S>();
    }
};

TEST_F(LevelScripts, SprayingHandsOutTheShopRouteAfterAQuarterEvenOnASecondPlay) {
    // 2 is the value that ends this level further down. If starting did not reset the counter, a
    // second play would begin with the shop already counted as visited.
    Spraying_Level::checkPoints = 2;  // left over from an earlier play in this run
    auto* s = start<Spraying_Level>(4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Spraying_Level::checkPoints, 0);
    ScriptGoal g = s->currentGoal();
    EXPECT_EQ(g.machine, MachineType::Spraying_Machine);
    EXPECT_TRUE(g.mountStep && g.working);
    // Mounts the implement directly, without driving to its point in the yard.
    fm->SwitchMachines(MachineType::Spraying_Machine);
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    g = s->currentGoal();
    EXPECT_FALSE(g.mountStep);
    EXPECT_TRUE(g.route) << "the way to the field first";
    EXPECT_EQ(g.field.get(), s->_cornField.get());
    EXPECT_FLOAT_EQ(g.share, 25.0f);
    // Kept so that the appended shop route shows up as growth, whatever length the route to the
    // field has.
    const int routeBefore = PathSystem::temp;
    Field_Controller* field = s->_cornField.get();
    // 9 patches at 22.5 % mean a field of 40, so one more patch would make 10 of 40, exactly the
    // 25 % wanted.
    field->triggerCounter = 9;  // 22.5 %
    field->CurrentProgress = 22.5f;
    Step(5);
    EXPECT_FALSE(s->Objectives[1]);
    // Exactly 25 is enough, so the comparison includes the threshold itself. The patch counter is
    // left at 9, which shows that the script reads the percentage.
    field->CurrentProgress = 25.0f;
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    EXPECT_EQ(Spraying_Level::checkPoints, 1);
    EXPECT_GT(PathSystem::temp, routeBefore) << "the shop route was appended";
    g = s->currentGoal();
    EXPECT_FALSE(g.field);
    ASSERT_TRUE(g.target);
    EXPECT_EQ(g.target->gameObject().name, "Shop");
    // Reaching the quarter must not end the level by itself, however long the player takes to get
    // to the shop.
    Step(120);
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
    Spraying_Level::checkPoints = 2;  // the shop's zone
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 300);
}

TEST_F(LevelScripts, TheTrolleyLevelWantsTheTrolleyThenEachTargetInTurn) {
    auto* s = start<L10_Script>(7);
    ASSERT_NE(s, nullptr);
    SceneObject* first = s->Activities[1].get();
    SceneObject* market = s->Activities[2].get();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(s->currentGoal().machine, MachineType::Trolly);
    EXPECT_FALSE(s->currentGoal().target) << "no spot is open before the trolley is on";
    // A plow is an implement too, yet the step stays open: the script looks for the trolley, not
    // just for something mounted.
    fm->SwitchMachines(MachineType::Plowing_Machine);
    Step();
    EXPECT_FALSE(s->Objectives[0]);
    fm->Dismount_Machine();
    fm->SwitchMachines(MachineType::Trolly);
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    // Spots open one at a time. The market stays hidden until the first spot is done, so it can't
    // be visited out of turn.
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(market->activeSelf());
    EXPECT_EQ(s->currentGoal().target.get(), &first->transform());
    first->GetComponent<DetectTriggerTag>()->Check_Completed();
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    EXPECT_TRUE(market->activeSelf());
    EXPECT_EQ(s->currentGoal().target.get(), &market->transform()) << "the next spot once the first is done";
    auto* hud = VHUD_Managera::instance();
    // Marked as used by hand, so that finding it false afterwards proves the script cleared it and
    // not that it was never set.
    hud->banners[0].used = true;
    market->GetComponent<DetectTriggerTag>()->Check_Completed();
    Step();
    EXPECT_TRUE(s->Objectives[2]);
    EXPECT_FALSE(hud->banners[0].used) << "banner slot 0 is cleared before the level end";
    EXPECT_TRUE(s->currentGoal().finished);
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

TEST_F(LevelScripts, TheFieldZoneCountsOnlyAfterTheImplementIsMounted) {
    // The counter runs through the level in order: 0 waits for the gate, 1 means the gate is
    // passed, 2 the implement is mounted, 3 the field's zone is entered, and 4 the script has
    // taken that entry. Each event counts only from the value before it.
    Level1::checkTriggers = 0;
    auto* s = start<Level1>(5);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->currentGoal().target);
    EXPECT_EQ(s->currentGoal().target->gameObject().name, "YardGate");
    EXPECT_EQ(s->currentGoal().machine, MachineType::Tractor) << "the gate before the implement";
    Level1::checkTriggers = 1;  // the "Drive" gate
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    EXPECT_TRUE(s->currentGoal().mountStep);
    // Touching the field's zone before mounting: the counter is 1, not 2, so nothing moves on.
    if (Level1::checkTriggers == 2) Level1::checkTriggers = 3;
    Step();
    EXPECT_FALSE(s->Objectives[1]);
    EXPECT_FALSE(s->Objectives[2]);
    fm->SwitchMachines(MachineType::Spraying_Machine);
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    EXPECT_EQ(Level1::checkTriggers, 2);
    // The same condition as before the mount, but now the counter is 2 and it fires. The script
    // answers by moving on to 4, so entering the zone again no longer matches.
    if (Level1::checkTriggers == 2) Level1::checkTriggers = 3;  // now the field's zone counts
    Step();
    EXPECT_TRUE(s->Objectives[2]);
    EXPECT_EQ(Level1::checkTriggers, 4);
    EXPECT_EQ(s->currentGoal().field.get(), s->_cornField.get());
    s->_cornField->CurrentProgress = 47.0f;
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 400);
}

// The field gate step: a player who reaches the field some other way and sprays it has reached
// what the gate leads to. The step moves on with the first patch (no stage left unannounced
// while the field fills up), and the field goal counts the work already done.
TEST_F(LevelScripts, WorkingTheFieldPastTheFieldGateMovesTheGateStepOn) {
    for (int level : {5, 16}) {
        Level1::checkTriggers = 0;
        auto* s = start<Level1>(level);
        ASSERT_NE(s, nullptr) << level;
        Level1::checkTriggers = 1;  // the yard gate
        Step();
        fm->SwitchMachines(MachineType::Spraying_Machine);
        Step(2);
        ASSERT_TRUE(s->Objectives[1]) << level;
        Field_Controller* f = s->checkWheat ? s->_wheatField.get() : s->_cornField.get();
        Step(5);
        EXPECT_FALSE(s->Objectives[2]) << level << ": nothing worked, no gate: the step waits";
        f->countPatch();
        Step(2);
        EXPECT_TRUE(s->Objectives[2]) << level;
        EXPECT_EQ(s->currentGoal().text, 3) << level << ": the field's own banner and help";
        EXPECT_EQ(VHUD_Managera::instance()->banners[2].msg->text, s->Objectives_Text[3]) << level;
        while (f->CurrentProgress < Level1::kFieldThreshold) f->countPatch();
        Step(70);
        EXPECT_STREQ(LeveLManager::Outcome(), "completed") << level;
    }
}

// The wrong implement first, then the wanted one's point: the drop leaves that point in
// place, so the level can still be won.
TEST_F(LevelScripts, AWrongImplementFirstStillLeavesTheLevelWinnable) {
    auto* s = start<L1_Script>(1);  // wants the plow
    ASSERT_NE(s, nullptr);
    VHUD_Managera::instance()->controlMessage();
    SceneObject* tractor = gm->playerVehicles[0].get();
    auto pointOf = [&](MachineType t) { return gm->playerTools[static_cast<size_t>(static_cast<int>(t) - 2)].get(); };
    auto driveInto = [&](MachineType t) {
        SceneObject* p = pointOf(t);
        tractor->transform().setPosition(p->transform().position() + Vec3(0, 0.3f, 12));
        Step(5);
        tractor->transform().setPosition(p->transform().position() + Vec3(0, 0.3f, 0));
        Step(5);
    };
    EXPECT_NE(s->Objectives_Text[0].find("Mount"), std::string::npos) << "the first banner says how to drop";
    driveInto(MachineType::Seeding_Machine);
    ASSERT_EQ(fm->_machineType, MachineType::Seeding_Machine);
    driveInto(MachineType::Plowing_Machine);  // keeps the seeder
    EXPECT_EQ(fm->_machineType, MachineType::Seeding_Machine);
    EXPECT_FALSE(s->Objectives[0]);
    // Dropped there with "Mount", as the banner says: the plow, still there, hitches.
    Play({"\"button\": \"Mount\", \"action\": \"down\"", "\"button\": \"Mount\", \"action\": \"up\""});
    Step();
    EXPECT_EQ(fm->_machineType, MachineType::Plowing_Machine);
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    s->_cornField->CurrentProgress = 47.0f;
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

TEST_F(LevelScripts, TheStartGateCountsOnlyOnceAndOnlyAfterTheLevelStarted) {
    // 4 is where a finished play leaves the counter. Starting has to bring it back to 0, or the
    // gate and mount steps would begin from a value they don't expect.
    Level1::checkTriggers = 4;  // left over from a finished play earlier in this run
    auto* s = start<Level1>(5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Level1::checkTriggers, 0);
    Step(10);
    EXPECT_FALSE(s->Objectives[0]) << "a fresh level waits for its start gate";
    auto* zones = gm->playerVehicles[0]->GetComponent<tigger_objects>();
    ASSERT_NE(zones, nullptr);
    // Looks for an active zone only, so a hidden one with the same tag isn't picked. Null when
    // there is none, which the assert below catches.
    auto zone = [](const char* tag) -> Collider* {
        for (auto* c : FindObjectsOfType<BoxCollider>())
            if (c->gameObject().CompareTag(tag) && c->gameObject().activeInHierarchy()) return c;
        return nullptr;
    };
    Collider* gate = zone("Drive");
    Collider* field = zone("Feild");
    ASSERT_TRUE(gate && field);
    // Calls the vehicle's trigger handler directly, so the zone's real rules run without the
    // tractor being driven there.
    zones->OnTriggerEnter(*gate);
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    fm->SwitchMachines(MachineType::Spraying_Machine);
    Step();
    ASSERT_TRUE(s->Objectives[1]);
    // The way on to the field crosses the start gate again: that must not undo the mount.
    zones->OnTriggerEnter(*gate);
    // Had the gate set the counter back to 1, the field's zone, which counts only at 2, would be
    // ignored and the level could not go on.
    EXPECT_EQ(Level1::checkTriggers, 2);
    Step();
    zones->OnTriggerEnter(*field);
    Step();
    EXPECT_TRUE(s->Objectives[2]);
}

// Only the first unmet step is tested each frame: two steps met at once take two frames.
TEST_F(LevelScripts, OneStepIsTestedAFrameFirstUnmetFirst) {
    Level1::checkTriggers = 0;
    auto* s = start<Level1>(16);
    ASSERT_NE(s, nullptr);
    fm->SwitchMachines(MachineType::Spraying_Machine);  // the second step's test holds already
    Step(3);
    EXPECT_FALSE(s->Objectives[1]) << "not tested while the first step waits";
    // Meets the first step while the second has been met all along. The next frame may take only
    // the first, and the second has to wait for the frame after.
    Level1::checkTriggers = 1;
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    EXPECT_FALSE(s->Objectives[1]);
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    EXPECT_EQ(s->objectivesMet(), 2);
}

TEST_F(LevelScripts, TheCommonestScriptWantsTheFirstFieldBelowItsShare) {
    // With both slots checked, the wheat field comes before the corn field, and the goal passes to
    // the next one as soon as the current one has its share.
    auto* s = start<L1_Script>(14);  // both slots checked
    ASSERT_NE(s, nullptr);
    ScriptGoal g = s->currentGoal();
    EXPECT_TRUE(g.phased && g.mountStep);
    EXPECT_EQ(g.machine, MachineType::Watering_Machine);
    fm->SwitchMachines(MachineType::Watering_Machine);
    Step();
    ASSERT_TRUE(s->Objectives[0]);
    EXPECT_EQ(s->currentGoal().field.get(), s->_wheatField.get());
    // No frame is stepped from here on, so the goal is worked out from the fields' progress when
    // it is asked for, without waiting for the script to mark a step.
    s->_wheatField->CurrentProgress = 50.0f;
    EXPECT_EQ(s->currentGoal().field.get(), s->_cornField.get());
    s->_cornField->CurrentProgress = 50.0f;
    EXPECT_TRUE(s->currentGoal().finished) << "every checked field is done";
}

TEST_F(LevelScripts, TheRouteHomeStartsAtItsSpawnPointAndEndsWithTheRoute) {
    auto* s = start<Return_Farm>(8);
    ASSERT_NE(s, nullptr);
    const Vec3 at = gm->playerVehicles[0]->transform().position();
    EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(240, 160)), 2.0f) << "placed at the spawn point";
    // With an empty route, zero gates passed would already equal the route's length, and the check
    // further down would prove nothing.
    ASSERT_GT(PathSystem::temp, 0);
    EXPECT_FALSE(s->Objectives[1]);
    EXPECT_TRUE(s->currentGoal().route);
    // The step compares gates passed with the route's length, so making the two equal stands for
    // the whole drive.
    PathSystem::currpoint = PathSystem::temp;  // every gate driven through
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

// The corn harvest: the corn harvester takes over on the first tick, the harvest hands over to
// the tractor and the trolley, and the four steps pay 100, 200, 300 and 400.
TEST_F(LevelScripts, TheHarvestLevelSwitchesVehiclesAndItsPaymentsGrow) {
    auto* s = start<L7_Script>(6);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(PlayerPrefs::GetInt("money"), 0);
    auto controlled = [&](int v) { return gm->playerVehicles[static_cast<size_t>(v)]->GetComponent<VehicleController>()->canControl; };
    EXPECT_EQ(GameManager::vehicle, 2) << "the corn harvester is driven from the first tick";
    EXPECT_TRUE(controlled(2));
    EXPECT_FALSE(controlled(0));
    EXPECT_TRUE(s->Activities[1]->activeSelf()) << "the field's marker";
    EXPECT_EQ(s->_cornField->cropStatus, CropStatus::Riped);
    ScriptGoal g = s->currentGoal();
    EXPECT_EQ(g.vehicle, 2);
    EXPECT_EQ(g.machine, MachineType::Harvestor_Corn);
    EXPECT_TRUE(g.working);
    EXPECT_EQ(g.field.get(), s->_cornField.get());
    EXPECT_FLOAT_EQ(g.share, 46.3f);
    SceneObject* trolleyPoint = gm->playerTools[5].get();
    auto* trolleyMarker = trolleyPoint->GetComponent<Farm_Machinery_Parts>()->_particle.get();
    EXPECT_FALSE(trolleyMarker->activeSelf());

    s->_cornField->CurrentProgress = 46.2f;
    Step(5);
    EXPECT_FALSE(s->Objectives[0]);
    EXPECT_EQ(GameManager::vehicle, 2) << "switched once, not again every frame";
    s->_cornField->CurrentProgress = 46.3f;
    Step();
    ASSERT_TRUE(s->Objectives[0]);
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 100);
    EXPECT_EQ(GameManager::vehicle, 0) << "back to the tractor";
    EXPECT_FALSE(s->Activities[1]->activeSelf());
    EXPECT_TRUE(trolleyMarker->activeSelf()) << "the trolley's point lights up";
    VHUD_Managera* hud = VHUD_Managera::instance();
    EXPECT_EQ(hud->banners[0].msg->text, prompts::Expand(s->Objectives_Text[1]));
    g = s->currentGoal();
    EXPECT_EQ(g.vehicle, 0);
    EXPECT_EQ(g.machine, MachineType::Trolly);
    EXPECT_TRUE(g.mountStep);

    fm->SwitchMachines(MachineType::Trolly);
    Step();
    ASSERT_TRUE(s->Objectives[1]);
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 300);
    SceneObject* silo = s->Activities[5].get();
    EXPECT_TRUE(silo->activeSelf());
    ASSERT_TRUE(s->currentGoal().target);
    EXPECT_EQ(s->currentGoal().target.get(), &silo->transform());
    silo->GetComponent<DetectTriggerTag>()->done = true;
    Step();
    ASSERT_TRUE(s->Objectives[2]);
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 600);
    EXPECT_TRUE(s->Activities[6]->activeSelf() && s->Activities[7]->activeSelf());
    EXPECT_EQ(s->currentGoal().target.get(), &s->Activities[6]->transform());
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
    s->Activities[6]->GetComponent<DetectTriggerTag>()->done = true;
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 1000) << "a balance of 0 becomes 1000";
    EXPECT_TRUE(s->currentGoal().finished);
}

// The wheat harvest: the wheat harvester from the start, along its route (its group shown only
// in this level), nothing paid for the field. With no corn field to do it ends in the wheat
// harvester: no banner hands over a corn harvester for a stage the level does not have.
TEST_F(LevelScripts, TheWheatHarvestPaysNothingAndEndsInTheWheatHarvester) {
    auto* s = start<DefaultScript>(17);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GameManager::vehicle, 1);
    EXPECT_EQ(s->_wheatField->cropStatus, CropStatus::Riped);
    EXPECT_TRUE(s->Activities[0]->activeSelf());
    auto* route = gm->playerVehicles[1]->GetComponent<PathSystem>();
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(PathSystem::temp, 3);
    EXPECT_TRUE(route->waypoints[0]->gameObject().activeInHierarchy()) << "the first gate is up";
    EXPECT_FALSE(route->waypoints[1]->gameObject().activeSelf());
    EXPECT_EQ(route->waypoints[0]->parent()->parent(), s->transform().parent())
        << "the group lives in the level's environment";
    ScriptGoal g = s->currentGoal();
    EXPECT_EQ(g.vehicle, 1);
    EXPECT_EQ(g.machine, MachineType::Harvestor_Wheat);
    EXPECT_TRUE(g.working && g.route);
    EXPECT_EQ(g.field.get(), s->_wheatField.get());

    s->_wheatField->CurrentProgress = 46.9f;
    Step(5);
    EXPECT_FALSE(s->Objectives[0]);
    EXPECT_EQ(GameManager::vehicle, 1);
    s->_wheatField->CurrentProgress = 46.95f;
    Step();
    EXPECT_TRUE(s->Objectives[0]);
    EXPECT_EQ(s->actions, 0);
    EXPECT_EQ(GameManager::vehicle, 1) << "no corn harvester handed over";
    EXPECT_NE(VHUD_Managera::instance()->banners[0].msg->text, s->Objectives_Text[1]);
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 0);
}

// With the second slot checked as well, the first slot alone does not complete: it shows the
// next text and moves the player to the corn harvester, once; the second slot finishes it.
TEST_F(LevelScripts, TheWheatHarvestWithBothSlotsWaitsForTheSecond) {
    auto* s = start<DefaultScript>(17);
    ASSERT_NE(s, nullptr);
    // The test adds a second field of its own to fill the other slot, then steps a frame so that
    // the new component is running before its progress is written.
    auto* second = scene().CreateObject("SecondField")->AddComponent<Field_Controller>();
    Step();
    s->checkCorn = true;
    s->_cornField = second;
    second->CurrentProgress = 0.0f;
    // Wheat is past its share while the second field stands at 0, so only the first of the two
    // slots is done.
    s->_wheatField->CurrentProgress = 50.0f;
    Step();
    EXPECT_FALSE(s->Objectives[0]);
    EXPECT_EQ(GameManager::vehicle, 2);
    EXPECT_EQ(s->currentGoal().field.get(), second);
    EXPECT_EQ(s->currentGoal().machine, MachineType::Harvestor_Corn);
    // Takes the player out of the corn harvester by hand. If the script repeated its switch every
    // frame, the vehicle would be 2 again after the wait.
    gm->CycleVehicles(0);
    Step(70);
    EXPECT_EQ(GameManager::vehicle, 0) << "the switch happens once";
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
    second->CurrentProgress = 47.0f;
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

// The harvester's route belongs to the wheat harvest: on the corn harvest its gates stay hidden.
TEST_F(LevelScripts, TheWheatHarvestersRouteShowsOnlyInItsLevel) {
    // The script itself isn't needed; loading the corn level is enough to see what it does with
    // the other level's gates.
    start<L7_Script>(6);
    auto* route = gm->playerVehicles[1]->GetComponent<PathSystem>();
    ASSERT_NE(route, nullptr);
    // Makes sure a route is in force in this level, so the gate below isn't hidden merely because
    // no route was set up.
    ASSERT_GT(PathSystem::temp, 0);
    // Checked through the hierarchy, because a gate whose own switch is on still counts as hidden
    // when its group is off.
    EXPECT_FALSE(route->waypoints[0]->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace hm
