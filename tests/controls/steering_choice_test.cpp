// The steering chosen in the settings is the one on the screen, at once and at the next start.
#include <gtest/gtest.h>

#include "controls/SteeringChoice.h"
#include "core/LeveLManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/SettingPanel.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Sets the steering mode, either in the stored preferences or with the pause panel's button, and
// checks which on-screen control is active as a result. A stored mode is written before start(),
// which loads the level, looks up the controls, can take the stick away, and gets past the mission
// panel. The tests then compare shownMode() with the active flags of the two arrows and the stick,
// so the reported mode and the visible objects must agree.
class SteeringChoiceTest : public test::GameSceneTest {
protected:
    SteeringChoice* choice = nullptr;
    SceneObject* dc = nullptr;
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    // The play scene of level 1, driving; without `withStick` the scene's stick is taken away.
    void start(bool withStick) {
        LoadGame(1);
        dc = scene().Find("HUD/DrivingControls");
        ASSERT_TRUE(dc);
        choice = dc->GetComponent<SteeringChoice>();
        ASSERT_TRUE(choice);
        left = scene().Find("HUD/DrivingControls/SteerLeft", true);
        right = scene().Find("HUD/DrivingControls/SteerRight", true);
        ASSERT_TRUE(left && right);
        ASSERT_TRUE(choice->stick) << "the play scene has its stick";
        // The object is switched off and the reference emptied before the first Step() here, so
        // the frames that follow run with no stick to show.
        if (!withStick) {
            choice->stick->SetActive(false);
            choice->stick = {};
        }
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step(3);
        driving();
    }
    // The controls come back as a banner's OK brings them back.
    void driving() {
        dc->SetActive(true);
        Step();
    }
    // An emptied reference counts as not shown, so this can be asked after start(false) too.
    bool stickShown() const { return choice->stick && choice->stick->activeSelf(); }
};

TEST_F(SteeringChoiceTest, ThePausePanelSwitchesBetweenArrowsAndStickWhileTheLevelRuns) {
    start(true);
    EXPECT_EQ(choice->shownMode(), SettingPanel::Arrows);
    EXPECT_TRUE(left->activeSelf() && right->activeSelf());
    EXPECT_FALSE(stickShown());

    // The level opened with arrows, so the first press must give the stick and the second must
    // bring the arrows back.
    for (int expected : {SettingPanel::Stick, SettingPanel::Arrows}) {
        SCOPED_TRACE(SettingPanel::SteeringName(expected));
        LeveLManager::instance()->OnPauseClick();
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Steering"));
        Step();
        LeveLManager::instance()->OnResumeClick();
        Step(2);
        driving();
        EXPECT_EQ(PlayerPrefs::GetInt(SettingPanel::steeringKey, -1), expected);
        EXPECT_EQ(choice->shownMode(), expected);
        EXPECT_EQ(left->activeSelf(), expected == SettingPanel::Arrows);
        EXPECT_EQ(right->activeSelf(), expected == SettingPanel::Arrows);
        EXPECT_EQ(stickShown(), expected == SettingPanel::Stick);
    }
}

TEST_F(SteeringChoiceTest, ASavedChoiceIsShownWhenTheLevelOpens) {
    PlayerPrefs::SetInt(SettingPanel::steeringKey, SettingPanel::Stick);
    start(true);
    EXPECT_EQ(choice->shownMode(), SettingPanel::Stick);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(stickShown());
}

// The stored mode is still the stick here; shownMode() has to report what is on the screen, not
// what was asked for.
TEST_F(SteeringChoiceTest, AStickChosenWhereThereIsNoneLeavesTheArrowsToSteerWith) {
    PlayerPrefs::SetInt(SettingPanel::steeringKey, SettingPanel::Stick);
    start(false);
    EXPECT_EQ(choice->shownMode(), SettingPanel::Arrows);
    EXPECT_TRUE(left->activeSelf() && right->activeSelf());
}

// Needs no level: steeringMode() reads the stored number, and 7 matches neither mode.
TEST_F(SteeringChoiceTest, AnUnknownStoredValueMeansArrows) {
    PlayerPrefs::SetInt(SettingPanel::steeringKey, 7);
    EXPECT_EQ(SettingPanel::steeringMode(), SettingPanel::Arrows);
}

}  // namespace
}  // namespace hm
