// The outside services and the sounds as a level uses them: the analytics lines a level
// writes, the reporting hooks in their order, no interstitial at a level's end, and which sounds
// play where (interface sounds at pitch 1 even while the game stands still).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "core/GA_Analytics.h"
#include "support/GameFixture.h"
#include "support/VoiceLog.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

using test::VoiceLog;

// Runs levels frame by frame while analytics go to a temporary file and audio goes to a backend
// that logs each voice, so a test can check what a level sent and what it played. A test calls
// play to load a level, start to dismiss the mission card, then steps frames, clicks or calls the
// managers directly. The helpers read the file or the voice log afresh on each call, so they show
// the state at that moment. The services are reached through statics shared by the whole process,
// which is why SetUp resets them before each test.
class LevelServices : public test::GameSceneTest {
protected:
    fs::path dir;
    GameManager* gm = nullptr;
    LeveLManager* lm = nullptr;
    // Filled by the installed VoiceLog, which holds the addresses of this vector and the map
    // below. Tests keep voices.size() as a mark before an action; entries from that index on
    // belong to the action.
    std::vector<VoiceLog::Entry> voices;
    std::unordered_map<AudioBackend::Voice, size_t> voiceIndex;

    void SetUp() override {
        GameSceneTest::SetUp();
        // Process id plus test name keeps test processes running side by side out of each other's
        // files; removing the directory first drops leftovers from an earlier run with the same
        // id.
        dir = fs::temp_directory_path() / ("hm-level-services-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Analytics::SetFile(dir / "analytics.jsonl");
        Analytics::ClearSent();
        GA_Analytics::ClearTrace();
        AdService::instance().Reset();
        AdService::instance().Initialize();
        AudioEngine::Reset();
        // The log writes through pointers into this fixture, so TearDown resets the engine while
        // these members still exist.
        AudioEngine::Install(std::make_unique<VoiceLog>(&voices, &voiceIndex));
        AudioListener::setPause(false);
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        AudioEngine::Reset();
        AdService::instance().Reset();
        // Closed and pointed away from the file before the directory holding it is removed.
        Analytics::Close();
        Analytics::SetFile({});
        fs::remove_all(dir);
    }
    // Levels count from 0 here but from 1 in the reported text: play(1) is "Level 2". A negative
    // limit keeps the level's own time; zero or more replaces it after loading and before the
    // first frame runs.
    void play(int level, float limit = -1.0f) {
        gm = LoadGame(level);
        lm = LeveLManager::instance();
        ASSERT_TRUE(gm && lm);
        if (limit >= 0.0f) gm->env_Objects[static_cast<size_t>(level)].levelTime = limit;
        Step();
    }
    void start() { ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok")); }
    // Returns only the event names, in file order. A missing file gives an empty list, while a
    // line that is not valid JSON throws out of parse.
    std::vector<std::string> events() const {
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            EXPECT_TRUE(j.contains("t"));
            out.push_back(j.at("event").get<std::string>());
        }
        return out;
    }
    // Voices of `clip` started since entry `from`.
    int started(const std::string& clip, size_t from = 0) const {
        int n = 0;
        for (size_t i = from; i < voices.size(); ++i) n += voices[i].clip == clip ? 1 : 0;
        return n;
    }
    // Counts voices not yet marked gone, whenever they started, whereas started also counts those
    // that have ended.
    int sounding(const std::string& clip) const {
        int n = 0;
        for (auto& v : voices) n += v.clip == clip && !v.gone ? 1 : 0;
        return n;
    }
};

using Lines = std::vector<std::string>;

TEST_F(LevelServices, AWonLevelWritesLoadedAndCompletedAndCallsTheHooksInOrder) {
    play(1);
    start();
    gm->LevelEnd(0, true, -1);
    // At 60 frames a second this is a little over a second, after which the outcome must have
    // settled.
    Step(70);
    ASSERT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(events(), (Lines{"Level 2 Loaded", "Level 2 Completed"}));
    EXPECT_EQ(GA_Analytics::trace(),
              (Lines{"GamePlayStart: 2", "LogScreen: Gameplay Level 2 Screen",
                     "LogEvent: Level Progression | Level 2 Started Level 2 Started | 0",
                     "LogScreen: Gameplay Level 2 Complete Screen", "GamePlayComplete: 2",
                     "LogEvent: Level Progression | Level 2 Successful Level 2 Successful | 0"}));
    EXPECT_EQ(AdService::instance().count(AdCallKind::ShowInterstitial), 0) << "it waits for the player to leave";
}

TEST_F(LevelServices, ALevelLostOnTheClockSaysCompletedAndFailed) {
    play(0, 2.0f);
    start();
    Step();
    VHUD_Managera::instance()->controlMessage();  // the banner holds the clock until its OK
    // 200 frames are about 3.3 s, enough to run out the 2 s limit set above.
    Step(200);
    ASSERT_STREQ(LeveLManager::Outcome(), "failed");
    // Running out of time writes both names, in this order; a win writes only the Completed one.
    EXPECT_EQ(events(), (Lines{"Level 1 Loaded", "Level 1 Completed", "Level 1 Failed"}));
    const Lines& t = GA_Analytics::trace();
    // The size is asserted first because the next lines index up to 5; entries 0 to 2 come from
    // the level's start, 3 to 5 from the loss.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[3], "GamePlayFail: 1");
    EXPECT_EQ(t[4], "LogScreen: Gameplay Level 1 Fail Screen");
    EXPECT_EQ(t[5], "LogEvent: Level Progression | Level 1 Failed Level 1 Failed | 0");
    EXPECT_EQ(AdService::instance().count(AdCallKind::ShowInterstitial), 0) << "never after a loss";
    // A failure ended from the scene says only " Failed".
    lm->LevelFailed(0);
    EXPECT_EQ(events().back(), "Level 1 Failed");
    EXPECT_EQ(AdService::instance().count(AdCallKind::ShowInterstitial), 0);
}

TEST_F(LevelServices, OpeningAndClosingThePausePanelSendsPausedTwice) {
    play(3);
    start();
    Step(10);
    ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
    // Escape closes the panel by another path than the Resume button, and this path does send the
    // event.
    Play({R"("key": "Escape", "action": "down")", R"("key": "Escape", "action": "up")"});
    ASSERT_FALSE(lm->panels[LeveLManager::kPausePanel]->activeSelf());
    ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Resume"));
    // The three Paused lines are the first opening, the close by Escape and the second opening.
    EXPECT_EQ(events(), (Lines{"Level 4 Loaded", "Game Level 4 Paused", "Game Level 4 Paused", "Game Level 4 Paused"}))
        << "the resume button closes without the event";
    EXPECT_EQ(GA_Analytics::trace().back(), "LogEvent: Screen Navigation | Level 4 Pause Menu Level 4 Resume | 0");
}

TEST_F(LevelServices, InterfaceSoundsPlayAtPitchOneAndNeverWaitForTheGame) {
    play(1);
    // The mission card types itself out while the game stands still.
    Step(60);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_GE(started("Typing"), 10);
    for (auto& v : voices)
        if (v.clip == "Typing") EXPECT_FLOAT_EQ(v.pitch, 1.0f);
    start();
    Step(30);
    // Pause: the click is heard at once and is over while the game is still paused.
    size_t mark = voices.size();
    ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // Asserted, not just expected, so that voices[mark] is known to exist before it is read.
    ASSERT_EQ(started("Button", mark), 1);
    EXPECT_FLOAT_EQ(voices[mark].pitch, 1.0f);
    Step(60);
    EXPECT_TRUE(voices[mark].gone) << "a click at time scale 0 is not held";
    // Two more clicks while time stands still; both must have ended before the mark for the resume
    // click is taken.
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Sound"));
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Sound"));
    Step(60);
    EXPECT_EQ(sounding("Button"), 0);
    // Resuming lets nothing held come out: only the resume click itself.
    mark = voices.size();
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Resume"));
    // Kept to two frames so the resume click is still sounding when it is counted.
    Step(2);
    EXPECT_EQ(started("Button", mark), 1);
    EXPECT_EQ(sounding("Button"), 1);
}

TEST_F(LevelServices, StepsAndTheLevelEndChimeTheDrivenEngineRunsAndTheImplementWorksAloud) {
    play(1);
    start();
    Step(120);
    EXPECT_EQ(sounding("Engine"), 1) << "only the driven vehicle's engine runs";
    SceneObject* tractor = gm->playerVehicles[0].get();
    auto* fm = tractor->GetComponent<Farm_Machinery>();
    size_t mark = voices.size();
    fm->SwitchMachines(MachineType::Plowing_Machine);  // level 2's first step: the plow hitched
    Step(2);
    // Meeting the step has paid out 100 by now, which shows the step itself was counted and not
    // only its chime.
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 100);
    EXPECT_EQ(started("TaskComplete", mark), 1);
    ASSERT_TRUE(fm->isReady);
    EXPECT_EQ(sounding("Working"), 1) << "the plow works aloud while it is on";
    // Called with the plow on, this switches it off, and its working sound has to stop with it.
    gm->ActivateMachine();
    Step(2);
    ASSERT_FALSE(fm->isReady);
    EXPECT_EQ(sounding("Working"), 0);
    mark = voices.size();
    lm->LevelCompleted(0, true, -1);
    Step();
    EXPECT_EQ(started("TaskComplete", mark), 1) << "the level's end chimes too";
    // Another vehicle driven: its engine starts, the tractor's dies away.
    gm->playerVehicles[1]->SetActive(true);
    // Sets game time running whatever the level's end left, since the change of engines is watched
    // over the coming frames.
    Time::setTimeScale(1.0f);
    GameManager::vehicle = 1;
    // Five seconds give the tractor's engine time to fade; a count of 2 would mean it was still
    // running beside the new one.
    Step(300);
    EXPECT_EQ(sounding("Engine"), 1);
}

TEST_F(LevelServices, ABannerChimesAndTypesItsTextWhileTheLevelRuns) {
    play(0);
    start();
    size_t mark = voices.size();
    VHUD_Managera* hud = VHUD_Managera::instance();
    ASSERT_TRUE(hud);
    int typedWhileShown = 0;
    // The bound counts polls, not frames: a poll that finds a banner up runs 60 frames more. A
    // banner that has already finished typing gives 0, so the loop goes on to look for another.
    for (int f = 0; f < 900 && typedWhileShown == 0; ++f) {
        Step();
        if (!hud->checkMessage) {  // a banner is up: let it type for a second
            // Taken anew once a banner is up, so ticks from before this second are left out of the
            // count.
            mark = voices.size();
            Step(60);
            typedWhileShown = started("Typing", mark);
        }
    }
    EXPECT_GE(typedWhileShown, 10) << "a letter's tick each frame or two while the banner types";
}

}  // namespace
}  // namespace hm
