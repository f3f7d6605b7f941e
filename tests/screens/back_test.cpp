// Back on each menu screen, from the desktop's Escape and from a phone's back key.
#include "screens/FrontendFixture.h"

#include "support/BackPress.h"

namespace hm {
namespace {

class Back : public test::FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Installed after the base SetUp, which adds the input module. The fixture just keeps the
        // address and does not delete it.
        presser = &test::BackPresser::Install();
    }
    void back(const test::BackKeyCase& k) { presser->Press(k.code); }
    test::BackPresser* presser = nullptr;
};

TEST_F(Back, InTheMainMenuClosesADialogOrOpensTheExitDialogWhichItCancels) {
    for (const auto& k : test::kBackKeys) {
        SCOPED_TRACE(k.name);
        // Both resets are needed in each round: they bring the reward card back, so the second key
        // starts from the same menu as the first.
        PlayerPrefs::DeleteAll();
        resetStatics();
        Open("MainMenu");
        ASSERT_TRUE(shown("Canvas/DailyRewardPanel"));
        back(k);
        // One press closes the card and does no more; the exit dialog must wait for the next
        // press.
        EXPECT_FALSE(shown("Canvas/DailyRewardPanel"));
        EXPECT_FALSE(shown("Canvas/ExitDialog"));

        back(k);
        EXPECT_TRUE(shown("Canvas/ExitDialog"));
        back(k);
        EXPECT_FALSE(shown("Canvas/ExitDialog"));
        // The second Back cancelled the dialog, so it must not have been taken as a yes to
        // quitting.
        EXPECT_FALSE(Engine::instance().quitRequested());

        ASSERT_TRUE(press("Settings"));
        back(k);
        EXPECT_FALSE(shown("Canvas/SettingsDialog"));
        // The press that closes the settings may not open the exit dialog as well.
        EXPECT_FALSE(shown("Canvas/ExitDialog"));

        // Under the loading bar to the garage Back does nothing.
        ASSERT_TRUE(press("Play"));
        back(k);
        EXPECT_TRUE(shown("Canvas/Loading"));
        EXPECT_FALSE(shown("Canvas/ExitDialog"));
        Seconds(10.5f);
        EXPECT_EQ(active(), "VehicalSelection");
        EXPECT_FALSE(Engine::instance().quitRequested());
    }
}

TEST_F(Back, InTheGarageGoesBackToTheMenuButNotUnderTheLoadingBar) {
    for (const auto& k : test::kBackKeys) {
        SCOPED_TRACE(k.name);
        Open("VehicalSelection");
        back(k);
        // The scene change takes effect in the following frame, so a step is needed before
        // active() is read. Panels, by contrast, are checked right after the press.
        Step();
        EXPECT_EQ(active(), "MainMenu");

        Open("VehicalSelection");
        ASSERT_TRUE(press("Select"));
        back(k);
        Step();
        // Still the garage one frame after Back, where the first half of the test had already
        // reached the menu by then.
        EXPECT_EQ(active(), "VehicalSelection");
        Seconds(10.5f);
        EXPECT_EQ(active(), "Level Selection");
    }
}

TEST_F(Back, InTheLevelSelectionClosesTheNoticeThenStepsBackFromLevelsToFarmsToTheGarage) {
    for (const auto& k : test::kBackKeys) {
        SCOPED_TRACE(k.name);
        // Stored before the scene opens, so that the farm pressed below can be entered; a button
        // that is not usable would make press() return false.
        PlayerPrefs::SetInt("unlockedlevel", 12);
        Open("Level Selection");
        ASSERT_TRUE(press("Wheat Farm"));
        ASSERT_TRUE(shown("Canvas/LevelPanel2"));
        back(k);
        EXPECT_FALSE(shown("Canvas/LevelPanel2"));
        EXPECT_TRUE(shown("Canvas/ModePanel"));

        // The notice is switched on directly through the component's field, with no locked level
        // pressed. It lies over the farms, so Back must close it and leave the farms up.
        FindObjectOfType<LevelHandelers>()->lockPanel->SetActive(true);
        back(k);
        EXPECT_FALSE(shown("Canvas/LockPanel"));
        EXPECT_TRUE(shown("Canvas/ModePanel"));
        EXPECT_EQ(active(), "Level Selection");

        // A level picked: the bar runs on to the level whatever Back says.
        ASSERT_TRUE(press("Corn Farm"));
        ASSERT_TRUE(press("Canvas/LevelPanel1/Grid/Level1"));
        back(k);
        EXPECT_TRUE(shown("Canvas/Loading"));
        // The wait runs the bar to its end, to show that Back neither stopped the load nor sent it
        // elsewhere.
        Seconds(10.5f);
        EXPECT_EQ(active(), "Game");

        // A fresh start at the farms with no notice up, the one state here from which Back leaves
        // the scene.
        Open("Level Selection");
        back(k);
        Step();
        EXPECT_EQ(active(), "VehicalSelection");
    }
}

}  // namespace
}  // namespace hm
