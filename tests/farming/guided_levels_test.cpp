// The half field, the guided first drive and the free practice script on the real play scene.
#include <gtest/gtest.h>

#include <functional>

#include "core/LeveLManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScripts.h"
#include "guidance/PathSystem.h"
#include "guidance/Targets.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Runs the level scripts on the loaded game scene. Tests meet a step by calling what the player's
// action would call, or by setting progress directly, then step the scene so the script notices.
class GuidedLevels : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    Farm_Machinery* fm = nullptr;
    // Loads the level; `before` runs on the script once the scene is awake, before it starts.
    template <class S>
    S* start(int level, const std::function<void(S&)>& before = {}) {
        // The hook has to run between loading and the first step, since that step starts the
        // script and a later change to its objectives would miss the start.
        gm = LoadGame(level);
        fm = gm->playerVehicles[0]->GetComponent<Farm_Machinery>();
        if (before)
            if (S* s = FindObjectOfType<S>()) before(*s);
        Step();
        // Set after the first step, so the steps that follow run at normal speed whatever the
        // level's start did to the time scale.
        Time::setTimeScale(1.0f);
        Step(40);  // past the fields' preparation
        // Null when the level does not carry script S. The hook is then skipped without a word,
        // which is why callers assert on the result first.
        return FindObjectOfType<S>();
    }
    // Works `n` more patches of `field` as a machine would.
    static void work(Field_Controller& field, int n) {
        // Goes through the children in order and passes over worked or inactive patches, so a
        // second call carries on where the first stopped. With fewer than n left it works those
        // and returns without an error.
        for (int i = 0; i < field.transform().childCount() && n > 0; ++i) {
            auto* patch = field.transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>();
            if (!patch || patch->Interacted || !patch->gameObject().activeSelf()) continue;
            patch->ChangeCondition();
            --n;
        }
    }
    static int money() { return PlayerPrefs::GetInt("money"); }
};

TEST_F(GuidedLevels, TheHalfFieldShowsTheHalfAndEndsOnItsEighthPatchOfTwenty) {
    auto* s = start<HalfFeild>(12);
    ASSERT_NE(s, nullptr);
    Field_Controller* half = s->_wheatField.get();
    ASSERT_TRUE(half && s->_wheatField1);
    EXPECT_TRUE(half->gameObject().activeInHierarchy());
    EXPECT_FALSE(s->_wheatField1->gameObject().activeInHierarchy()) << "the full twin is hidden";
    EXPECT_EQ(half->transform().childCount(), 20);
    EXPECT_EQ(half->cropStatus, CropStatus::Plained);
    // The tractor starts out at the field, and the plow is lit back in the yard.
    const Vec3 at = gm->playerVehicles[0]->transform().position();
    // Only x and z are compared, so the height at which the tractor rests does not matter.
    EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(30, 70)), 2.0f);
    // The tool list starts at the machine type with value 2, hence the offset; a type below that
    // has no entry here.
    const auto plow = gm->playerTools[static_cast<size_t>(MachineType::Plowing_Machine) - 2];
    EXPECT_TRUE(plow->GetComponent<Farm_Machinery_Parts>()->_particle->activeSelf());
    ScriptGoal g = s->currentGoal();
    EXPECT_EQ(g.machine, MachineType::Plowing_Machine);
    EXPECT_TRUE(g.phased && g.route && g.working);
    EXPECT_EQ(g.field.get(), half);
    EXPECT_FLOAT_EQ(g.share, HalfFeild::kWheatThreshold);
    // No step asks for the plow: 7 patches (35 %) are short of 35.18 %, the 8th (40 %) ends it.
    work(*half, 7);
    Step(3);
    EXPECT_FALSE(s->Objectives[1]) << half->CurrentProgress;
    work(*half, 1);
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    EXPECT_TRUE(s->currentGoal().finished);
    // The outcome follows the last objective with a delay, so the tests step on for a while before
    // reading it.
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(money(), 100);
}

TEST_F(GuidedLevels, TheHalfFieldsGateHoldsEveryStep) {
    // Marks the first objective as met before the script starts; in this level that flag stops the
    // field from counting.
    auto* s = start<HalfFeild>(12, [](HalfFeild& h) { h.Objectives[0] = true; });
    ASSERT_NE(s, nullptr);
    // All 20 patches bring the field to 100 %, far past the share, so only the flag can be holding
    // the step back.
    work(*s->_wheatField, 20);
    // Longer than the 70 steps after which a won level reads "completed", so "running" here is not
    // just an early look.
    Step(80);
    EXPECT_FALSE(s->Objectives[1]);
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
}

TEST_F(GuidedLevels, TheTutorialGuidesThroughTheWheelTheSwitchAndTheSpotThenTheField) {
    auto* s = start<Tutorial_Script>(11);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Objectives[0]) << "the level opens the guided part";
    EXPECT_EQ(GameManager::vehicle, s->checkVehicle);
    EXPECT_TRUE(s->changeVehicle);
    auto* car = gm->playerVehicles[0]->GetComponent<VehicleController>();
    EXPECT_FALSE(car->canControl) << "the first banner holds the wheel";
    EXPECT_FALSE(s->Objectives[1]);
    SceneObject* spot = s->Activities[4].get();
    EXPECT_FALSE(spot->activeSelf());
    // Answers the first banner, which meets the second objective and pays the first 100.
    VHUD_Managera::instance()->controlMessage();
    Step();
    EXPECT_TRUE(s->Objectives[1]);
    EXPECT_EQ(money(), 100);
    // The implement comes from the field: it lies cleared of its crop, so the clearing machine.
    ScriptGoal g = s->currentGoal();
    EXPECT_EQ(g.machine, MachineType::Plaining_Machine);
    EXPECT_EQ(g.vehicle, 0);
    fm->SwitchMachines(MachineType::Plaining_Machine);  // mounted and switched on
    Step();
    EXPECT_TRUE(s->Objectives[2]);
    EXPECT_TRUE(spot->activeSelf());
    EXPECT_EQ(money(), 200);
    // The goal is a copy made at the time of the call, so it has to be fetched again after each
    // step.
    g = s->currentGoal();
    EXPECT_EQ(g.target.get(), &spot->transform()) << "the spot before the field";
    EXPECT_FALSE(g.field);
    // Reports the spot as reached without driving the tractor there.
    spot->GetComponent<DetectTriggerTag>()->Check_Completed();
    Step();
    EXPECT_TRUE(s->Objectives[3]);
    EXPECT_EQ(money(), 300);
    // Meeting objective 3 puts up the text of step 4, the one that comes next.
    EXPECT_EQ(VHUD_Managera::instance()->banners[0].msg->text, s->Objectives_Text[4]);
    EXPECT_EQ(s->currentGoal().field.get(), s->_wheatField.get());
    // Sets the share directly; no patch is worked, so the patch counter does not move with it.
    s->_wheatField->CurrentProgress = 47.0f;
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    // Four steps at 100 each, the field included.
    EXPECT_EQ(money(), 400);
}

TEST_F(GuidedLevels, WithoutTheGuidedPartOnlyTheFieldCountsAndItStillCompletes) {
    // Clearing the flag before the start leaves the guided part out, whatever the level itself
    // sets.
    auto* s = start<Tutorial_Script>(11, [](Tutorial_Script& t) { t.Objectives[0] = false; });
    ASSERT_NE(s, nullptr);
    VHUD_Managera::instance()->controlMessage();
    // Answering the banner and mounting the implement would meet objectives 1 and 2 in the guided
    // run. Here they must neither count nor pay.
    fm->SwitchMachines(MachineType::Plaining_Machine);
    Step(5);
    EXPECT_FALSE(s->Objectives[1] || s->Objectives[2]);
    EXPECT_EQ(money(), 0);
    s->_wheatField->CurrentProgress = 47.0f;
    Step();
    EXPECT_TRUE(s->Objectives[4]);
    // The field is the only step that pays on this path, so the total is 100 and not 400.
    EXPECT_EQ(money(), 100);
    Step(70);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

// The tutorial names no implement: its goal follows the field's state through the machine table.
TEST_F(GuidedLevels, TheTutorialsImplementFollowsTheFieldsState) {
    auto* s = start<Tutorial_Script>(11);
    ASSERT_NE(s, nullptr);
    const struct {
        CropStatus state;
        MachineType machine;
    } cases[] = {
        {CropStatus::Cultivated, MachineType::Plaining_Machine}, {CropStatus::Plained, MachineType::Plowing_Machine},
        {CropStatus::Plowed, MachineType::Seeding_Machine},      {CropStatus::SowedSeeds, MachineType::Watering_Machine},
        {CropStatus::Waterd, MachineType::Spraying_Machine},
    };
    // No step is needed between the cases: the goal is worked out from the field's state whenever
    // it is asked for.
    for (auto& c : cases) {
        s->_wheatField->SetStatus(c.state);
        EXPECT_EQ(s->currentGoal().machine, c.machine) << static_cast<int>(c.state);
    }
    // Kept out of the table because no implement serves a ripe field; the goal then names the
    // tractor itself.
    s->_wheatField->SetStatus(CropStatus::Riped);
    EXPECT_EQ(s->currentGoal().machine, MachineType::Tractor) << "ripe crop is no implement's";
}

}  // namespace
}  // namespace hm
