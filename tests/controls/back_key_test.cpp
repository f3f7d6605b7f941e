// Back in a level, from the desktop's Escape and from a phone's back key.
#include <gtest/gtest.h>

#include <cmath>

#include "core/LeveLManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "services/More_Rate_Script.h"
#include "support/BackPress.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Presses Back in a loaded level through the test presser, once for each key in test::kBackKeys,
// and reads back which panels are up and whether time runs. Each pass loads the level anew and
// fetches its manager again, so nothing carries over from one key to the next. The mission panel
// has to be closed with its Ok button before Back can toggle the pause.
class BackInALevel : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        presser = &test::BackPresser::Install();
    }
    test::BackPresser* presser = nullptr;
    LeveLManager* lm = nullptr;
    // Needs lm to be set first. An empty slot counts as not shown, and a panel under a hidden
    // parent does too.
    bool shown(size_t slot) const { return lm->panels[slot] && lm->panels[slot]->activeInHierarchy(); }
};

TEST_F(BackInALevel, TogglesPauseClosesTheHelpAndTheRatingDialogAndWaitsOutTheMissionAndEndPanels) {
    using L = LeveLManager;
    for (const auto& k : test::kBackKeys) {
        SCOPED_TRACE(k.name);
        LoadGame(0);
        lm = L::instance();
        ASSERT_TRUE(lm);
        Step();
        // The mission panel is still open, so this press must neither close it nor bring up the
        // pause panel behind it.
        presser->Press(k.code);
        EXPECT_TRUE(shown(L::kMissionPanel));
        EXPECT_FALSE(shown(L::kPausePanel));
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));

        presser->Press(k.code);
        EXPECT_TRUE(shown(L::kPausePanel));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        presser->Press(k.code);
        EXPECT_FALSE(shown(L::kPausePanel));
        EXPECT_EQ(Time::timeScale(), 1.0f);

        ASSERT_TRUE(Input::Click("HUD/HudButtons/Help"));
        ASSERT_TRUE(shown(L::kHelpPanel));
        // One press does one thing: it closes the help and must not go on to open the pause panel,
        // and time runs again afterwards.
        presser->Press(k.code);
        EXPECT_FALSE(shown(L::kHelpPanel));
        EXPECT_FALSE(shown(L::kPausePanel));
        EXPECT_EQ(Time::timeScale(), 1.0f);

        SceneObject* rateDialog = scene().Find("PanelsCanvas/RateUsPanel", true);
        ASSERT_TRUE(rateDialog);
        auto* rate = rateDialog->GetComponent<More_Rate_Script>();
        rate->RateUs();
        ASSERT_TRUE(rate->RateUsPanel->activeInHierarchy());
        presser->Press(k.code);
        EXPECT_FALSE(rate->RateUsPanel->activeInHierarchy());
        EXPECT_FALSE(shown(L::kPausePanel));

        // The panel is switched on directly, without playing the mission to its end; Back must
        // leave it open.
        lm->panels[L::kCompletePanel]->SetActive(true);
        presser->Press(k.code);
        EXPECT_TRUE(shown(L::kCompletePanel));
        EXPECT_FALSE(shown(L::kPausePanel));
    }
}

// No press of Back is lost: a second one while the pause panel still slides in resumes, and a
// quick double press that a slow frame takes at once pauses and resumes (each press acts).
TEST_F(BackInALevel, EveryPressActsWhileThePausePanelSlidesIn) {
    using L = LeveLManager;
    for (const auto& k : test::kBackKeys) {
        SCOPED_TRACE(k.name);
        LoadGame(0);
        lm = L::instance();
        ASSERT_TRUE(lm);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        SceneObject* card = scene().Find("PanelsCanvas/PausePanel/Card", true);
        ASSERT_TRUE(card);
        // Read before the pause panel is first opened, as the place the slide is measured against.
        const float rest = card->transform().localPosition().x;
        presser->Press(k.code);
        ASSERT_TRUE(shown(L::kPausePanel));
        // Makes sure the next press really falls within the slide; with the card already in place
        // the test would prove nothing about it.
        EXPECT_GT(std::fabs(card->transform().localPosition().x - rest), 1.0f) << "the panel is still sliding in";
        presser->Press(k.code);
        EXPECT_FALSE(shown(L::kPausePanel));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        Step(30);
        // Each press flips the state, so from a running game an even count ends running and an odd
        // count ends paused: two presses give pause and resume, three end in pause.
        presser->PressInOneFrame(k.code, 2);
        EXPECT_FALSE(shown(L::kPausePanel)) << "paused and resumed";
        EXPECT_EQ(Time::timeScale(), 1.0f);
        presser->PressInOneFrame(k.code, 3);
        EXPECT_TRUE(shown(L::kPausePanel));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        presser->Press(k.code);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

}  // namespace
}  // namespace hm
