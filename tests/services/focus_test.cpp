// Losing the player's attention: focus lost, minimised, gone to the background.
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/LeveLManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/SdlEvents.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Text.h"
#include "services/FocusPause.h"
#include "services/SettingPanel.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Feeds hand-made SDL events to SdlEvents::Dispatch and checks how FocusPause, installed by the
// fixture, reacts. Going away pauses the audio; in a running level it also opens the pause panel
// and stops time, while a menu or a level still behind its mission panel keeps its state. Coming
// back lifts only the audio pause, and not even that if the settings dialog had set it. The
// effects are checked right after Dispatch, with no frame between.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
// Background and foreground changes are event types of their own, while window changes share
// SDL_WINDOWEVENT and differ only in window.event.
SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class FocusLoss : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        AudioEngine::Reset();
        AudioListener::setPause(false);
        SettingPanel::issound = false;
        Analytics::ClearSent();
        FocusPause::Install();
    }
    void TearDown() override {
        // Taken out before the scene goes, so later tests don't run with this handler installed.
        FocusPause::Uninstall();
        AudioListener::setPause(false);
        GameSceneTest::TearDown();
    }
    // Loads a level, closes the mission panel and runs 60 frames so that play is under way. It
    // uses EXPECT because ASSERT needs a function returning void; the caller checks the pointer.
    LeveLManager* runLevel(int level) {
        LoadGame(level);
        Step();
        LeveLManager* lm = LeveLManager::instance();
        EXPECT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step(60);
        return lm;
    }
    // Counts matches since SetUp cleared the log. The log carries over from one case to the next,
    // so callers compare with an earlier count.
    int pausedEvents() const {
        int n = 0;
        for (auto& e : Analytics::sent()) n += e.find(" Paused") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(FocusLoss, ARunningLevelPausesAsThePauseButtonDoesAndStaysPausedUntilThePlayerResumes) {
    struct Case {
        const char* what;
        SDL_Event away, back;
    };
    const Case cases[] = {
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"background", appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        LeveLManager* lm = runLevel(2);
        ASSERT_TRUE(lm);
        Time::setTimeScale(0.05f);  // slow motion: the pause keeps it to come back to
        Step();
        const std::string clock = lm->timeText->text;
        const float timeLeft = GameManager::time;
        const int paused = pausedEvents();
        // Read back rather than assumed, as the saved scale and the resumed scale are both
        // compared with it.
        const float scale = Time::timeScale();
        ASSERT_GT(scale, 0.0f);
        SdlEvents::Dispatch(c.away);
        EXPECT_TRUE(lm->panels[0]->activeSelf()) << c.what;
        EXPECT_EQ(Time::timeScale(), 0.0f) << c.what;
        EXPECT_FLOAT_EQ(lm->savedTimescale(), scale) << c.what;
        EXPECT_TRUE(AudioListener::pause()) << c.what;
        EXPECT_EQ(pausedEvents(), paused + 1) << c.what << ": the pause button's event";
        // Frames still run while time is stopped, so a clock that ignored the time scale would
        // show up here.
        Step(3600);  // a minute away
        EXPECT_EQ(lm->timeText->text, clock) << c.what;
        EXPECT_FLOAT_EQ(GameManager::time, timeLeft) << c.what;
        SdlEvents::Dispatch(c.back);
        EXPECT_FALSE(AudioListener::pause()) << c.what;
        Step(60);
        EXPECT_TRUE(lm->panels[0]->activeSelf()) << c.what << ": back to a paused level";
        EXPECT_EQ(Time::timeScale(), 0.0f) << c.what;
        EXPECT_EQ(lm->timeText->text, clock) << c.what;
        // The panel is open, so this call closes it and brings back the slow-motion scale, not 1.
        lm->OnPauseClick();
        EXPECT_FLOAT_EQ(Time::timeScale(), scale) << c.what;
        // Each case starts from a freshly loaded level, not from the one just resumed.
        SceneManager::Shutdown();
    }
}

TEST_F(FocusLoss, AMenuOrAFrozenLevelKeepsItsState) {
    // A menu: nothing in it changes; only the audio pauses while away.
    SceneObject* dialog = nullptr;
    Load([&](Scene& s) {
        s.CreateObject("Menu");
        dialog = s.CreateObject("Dialog");
        dialog->SetActive(false);
    }, "MainMenu");
    // Set to 1 first, so the check after the focus loss shows the scale was left alone.
    Time::setTimeScale(1.0f);
    Step();
    SdlEvents::Dispatch(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(AudioListener::pause());
    SdlEvents::Dispatch(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(AudioListener::pause());

    // The mission panel up: the level has not started, so no pause panel opens over it.
    LoadGame(4);
    Step();
    LeveLManager* lm = LeveLManager::instance();
    SdlEvents::Dispatch(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(lm->panels[0]->activeSelf());
    EXPECT_TRUE(lm->panels[8]->activeSelf());
    // Zero can be expected outright: SetUp cleared the log and nothing in this test has paused a
    // level.
    EXPECT_EQ(pausedEvents(), 0);
    // Ends this absence before the next part starts its own.
    SdlEvents::Dispatch(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));

    // Audio the settings dialog paused stays paused after coming back.
    SettingPanel::issound = true;
    // Flag and pause are set by hand together, to stand for a pause made in the dialog.
    AudioListener::setPause(true);
    SdlEvents::Dispatch(appEvent(SDL_APP_WILLENTERBACKGROUND));
    SdlEvents::Dispatch(appEvent(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_TRUE(AudioListener::pause());
    // The flag is static and TearDown does not reset it.
    SettingPanel::issound = false;
}

}  // namespace
}  // namespace hm
