// The play scene's ways back to the front end, and what the level-complete panel says.
#include "core/LeveLManager.h"
#include "screens/play/CompletionNote.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Plays levels to their end in the play scene and checks the completion panel's texts and button
// layout, and where each button leads. The tests start a level through play, which stores the
// unlock progress, loads the scene and dismisses the mission panel. They then call LevelCompleted
// directly instead of driving the level, and read the panel a frame or two later.
class EndPanels : public test::GameSceneTest {
protected:
    // Belongs to the scene play loaded last. A click that changes the scene leaves it stale until
    // play fetches it again.
    LeveLManager* lm = nullptr;
    // The progress is stored before the level loads, so the scene starts with it. Levels count
    // from 0 but unlockedlevel from 1: level 0 with 1 unlocked is the newest level open to the
    // player.
    void play(int level, int unlocked) {
        PlayerPrefs::SetInt("unlockedlevel", unlocked);
        LoadGame(level);
        lm = LeveLManager::instance();
        ASSERT_TRUE(lm);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
    }
    std::string note() {
        return scene().Find("PanelsCanvas/LevelCompletePanel/Card/Well done", true)->GetComponent<Text>()->text;
    }
};

TEST_F(EndPanels, TheCompletionPanelSaysALevelOpenedOnlyWhenOneDid) {
    struct Case {
        int level, unlocked;
        const std::string& says;
    };
    // Finishing the newest level opens another (level 0 with 1 unlocked, level 20 with 21), and an
    // older one is a replay (level 0 with 5). Level 21 has none after it. Level 8 with 0 unlocked
    // lies beyond the stored progress, so it gets the plain text.
    for (const Case& c : {Case{0, 1, CompletionNote::kOpened}, Case{0, 5, CompletionNote::kReplayed},
                          Case{20, 21, CompletionNote::kOpened}, Case{21, 22, CompletionNote::kLast},
                          Case{8, 0, CompletionNote::kWellDone}}) {
        SCOPED_TRACE(c.level);
        play(c.level, c.unlocked);
        lm->LevelCompleted(0, true, -1);
        Step();
        EXPECT_EQ(note(), c.says);
    }
}

// The buttons under the panel stand centred on it, with Next or without it (the last level).
TEST_F(EndPanels, TheCompletionButtonsStandCentredWithOrWithoutNext) {
    struct Case {
        int level;
        size_t shown;
    };
    // With 22 unlocked both levels are open; level 21 is the last, so its panel has no Next and
    // shows two buttons.
    for (const Case& c : {Case{0, 3}, Case{21, 2}}) {
        SCOPED_TRACE(c.level);
        play(c.level, 22);
        lm->LevelCompleted(0, true, -1);
        Step(2);
        SceneObject* card = scene().Find("PanelsCanvas/LevelCompletePanel/Card", true);
        // Corners 0 and 2 are diagonally opposite, so their mean x is the centre: corners at 100
        // and 300 give 200.
        auto middle = [](const SceneObject& o) {
            Vec3 q[4];
            RectTransform::Of(o)->GetWorldCorners(q);
            return 0.5f * (q[0].x + q[2].x);
        };
        std::vector<float> xs;
        for (const char* b : {"Main Menu", "Restart", "Next"})
            if (SceneObject* o = card->transform().Find(b) ? &card->transform().Find(b)->gameObject() : nullptr; o && o->activeInHierarchy())
                xs.push_back(middle(*o));
        ASSERT_EQ(xs.size(), c.shown);
        // The outermost centres must average to the card's own, which works for two buttons as
        // well as three.
        EXPECT_NEAR(0.5f * (xs.front() + xs.back()), middle(*card), 1.0f);
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 250.0f) << "apart, left to right";
    }
}

// The panel covers the HUD's clock, so it says the time left itself: what the clock read as
// the level was won.
TEST_F(EndPanels, TheCompletionPanelSaysTheTimeLeftAsTheClockReadIt) {
    play(0, 1);
    ASSERT_TRUE(OkBanner());  // the first banner holds the clock
    Step(60 * 7 + 30);  // seven and a half seconds of play
    // Read before the level is won, as this is the reading the panel has to repeat.
    const std::string clock = lm->timeText->text;
    // Without this a clock that never moved would pass too, the panel merely repeating the full
    // limit.
    ASSERT_NE(clock, LeveLManager::ClockText(lm->timeLimit())) << "the clock ran";
    lm->LevelCompleted(0, true, -1);
    Step();
    const std::string line = scene().Find("PanelsCanvas/LevelCompletePanel/Card/Balance", true)->GetComponent<Text>()->text;
    EXPECT_NE(line.find("Balance "), std::string::npos) << line;
    EXPECT_NE(line.find("Time left " + clock), std::string::npos) << line << " / clock " << clock;
}

TEST_F(EndPanels, MainMenuLeavesTheGameWhileNextAndRestartStayInIt) {
    struct Case {
        const char* button;
        const char* scene;
        int levelAfter;
    };
    // Main Menu leaves the chosen level at 3, Next moves it to 4 and Restart keeps it. Each case
    // plays the level afresh, because the click before it left the panel's scene.
    for (Case c : {Case{"PanelsCanvas/LevelCompletePanel/Card/Main Menu", "MainMenu", 3},
                   Case{"PanelsCanvas/LevelCompletePanel/Card/Next", "Game", 4},
                   Case{"PanelsCanvas/LevelCompletePanel/Card/Restart", "Game", 3}}) {
        SCOPED_TRACE(c.button);
        play(3, 4);
        lm->LevelCompleted(0, true, -1);
        Step();
        ASSERT_TRUE(Input::Click(c.button));
        Step(2);
        EXPECT_EQ(scene().name(), c.scene);
        EXPECT_EQ(GameManager::levels, c.levelAfter);
    }
    play(3, 4);
    lm->OnPauseClick();
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Main Menu"));
    Step(2);
    EXPECT_EQ(scene().name(), "MainMenu");
}

}  // namespace
}  // namespace hm
