// The level flow on the real play scene: mission panel, clock, completion, failure, coins,
// pause and help, banners, fades and the loading sequence.
#include <gtest/gtest.h>

#include "screens/play/GameScene.h"
#include "loaders/LevelData.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "core/MissionDescription.h"
#include "core/TimeManager.h"
#include "hud/ObjectiveBanner.h"
#include "hud/VHUD_Managera.h"
#include "platform/anim/Animator.h"
#include "farming/Farm_Machinery.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Drives the play scene frame by frame through its managers and clickable buttons, then checks
// panels, texts, time scale and stored values. play() comes first in a scene test because it fills
// gm, lm and hud; startLevel() then gets time running, and the first banner still holds the clock
// until controlMessage() or its OK. Waits are counted in frames of 1/60 s unless a step length is
// passed, so many checks sit just before and just after a deadline. The plain TEST cases load no
// scene and check static formatting and text tables.
class Session : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    LeveLManager* lm = nullptr;
    VHUD_Managera* hud = nullptr;

    // Loads the play scene on `level`; `limit` replaces the level's time limit when given.
    void play(int level, float limit = -1.0f) {
        // Anything the level should find in PlayerPrefs has to be stored before this load.
        gm = LoadGame(level);
        lm = LeveLManager::instance();
        hud = VHUD_Managera::instance();
        ASSERT_TRUE(gm && lm && hud);
        // Replaced before the first Step() of the new scene. A negative limit keeps the level's
        // own time, while 0 would be taken as a real limit.
        if (limit >= 0.0f) gm->env_Objects[static_cast<size_t>(level)].levelTime = limit;
        Step();
    }
    bool click(const std::string& path) { return Input::Click(path); }
    std::string clock() const { return lm->timeText->text; }
    // An empty panel reference counts as not shown.
    bool panelShown(size_t i) const { return lm->panels[i] && lm->panels[i]->activeSelf(); }
    void startLevel() { ASSERT_TRUE(click("PanelsCanvas/MissionPanel/Card/Ok")); }
};

TEST_F(Session, ALevelStartsFrozenBehindItsMissionPanelUntilItsButtonIsPressed) {
    play(6);
    EXPECT_EQ(scene().Find("GameManager"), &gm->gameObject()) << "the hub is found by its name";
    EXPECT_TRUE(panelShown(LeveLManager::kMissionPanel));
    EXPECT_EQ(lm->objectiveText->text, "Harvest The Corn Field Using Corn Harvestor");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const std::string before = clock();
    Step(120);
    EXPECT_EQ(clock(), before);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    startLevel();
    EXPECT_FALSE(panelShown(LeveLManager::kMissionPanel));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The level's first banner holds the controls and the clock with them until its OK.
    Step(61);
    // The 61 frames since the start have cost nothing: the full limit is still on the clock.
    EXPECT_EQ(clock(), LeveLManager::ClockText(lm->timeLimit()));
    hud->controlMessage();
    Step(61);
    // One second on: the clock counts down from the level's limit (and truncates).
    EXPECT_EQ(clock(), LeveLManager::ClockText(lm->timeLimit() - 61.0f / 60.0f));
    // This compares text, not numbers; it orders like time as long as both clocks have the same
    // number of digits.
    EXPECT_LT(clock(), LeveLManager::ClockText(lm->timeLimit()));
    // Only the driven vehicle takes input: the corn harvester the harvest hands over.
    EXPECT_TRUE(gm->playerVehicles[2]->GetComponent<VehicleController>()->canControl);
    EXPECT_FALSE(gm->playerVehicles[0]->GetComponent<VehicleController>()->canControl);
}

TEST(ClockText, MinutesAndSecondsTruncated) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 59.9 and 3599.99 would read 01:00 and 60:00 if the seconds were rounded. 6000 s is 100
    // minutes, where the minutes grow to three digits instead of wrapping into hours.
    for (Case c : {Case{125.0f, "02:05"}, Case{59.9f, "00:59"}, Case{0.5f, "00:00"}, Case{6000.0f, "100:00"},
                   Case{3599.99f, "59:59"}})
        EXPECT_EQ(LeveLManager::ClockText(c.seconds), c.text) << c.seconds;
}

TEST_F(Session, RunningOutOfTimeFailsTheLevelOnceWithTheTimeUpExplanation) {
    play(0, 2.0f);
    startLevel();
    Step();
    hud->controlMessage();
    // 200 frames are about 3.3 s, well past the 2 s limit, so the clock must also stop at zero and
    // not run below it.
    Step(200);
    EXPECT_EQ(clock(), "00:00");
    EXPECT_TRUE(panelShown(LeveLManager::kFailedPanel));
    EXPECT_TRUE(panelShown(LeveLManager::kBackdrop));
    EXPECT_TRUE(lm->LevelFailedScenerios[1]->activeSelf());
    EXPECT_FALSE(lm->LevelFailedScenerios[0]->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_STREQ(LeveLManager::Outcome(), "failed");
    // The failure is reported once: a later completion is not taken.
    EXPECT_TRUE(lm->levelEnded());
    // The failure left time frozen, so the scale is set back by hand to let ten frames of game
    // time pass.
    Time::setTimeScale(1.0f);
    Step(10);
    EXPECT_FALSE(panelShown(LeveLManager::kCompletePanel));
}

TEST_F(Session, CompletionUnlocksTheNextLevelOnlyFromTheFrontier) {
    struct Case {
        int level, before, after;
    };
    // Levels count from 0 and the stored number from 1, so the frontier is where `before` equals
    // level + 1: level 3 with 4 stored gives 5. A replayed level (0 with 2 stored) and one beyond
    // the frontier (3 with 0 stored) leave the number alone. Level 21 still raises it to 23,
    // although it offers no Next button.
    for (Case c : {Case{0, 1, 2}, Case{0, 2, 2}, Case{3, 4, 5}, Case{3, 0, 0}, Case{21, 22, 23}, Case{10, 11, 12}}) {
        PlayerPrefs::SetInt("unlockedlevel", c.before);
        PlayerPrefs::SetInt("money", 300);
        play(c.level);
        startLevel();
        // Called directly, without the one-second wait that GameManager::LevelEnd puts before it,
        // so the results can be checked at once.
        lm->LevelCompleted(0, true, -1);
        EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), c.after) << c.level << " from " << c.before;
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 300);  // the award is 0
        EXPECT_EQ(lm->scoreText->text, "0300");          // the counter keeps the balance
        EXPECT_EQ(lm->rewardText->text, "Earned 0000");  // what the level earned has its own line
        EXPECT_TRUE(panelShown(LeveLManager::kCompletePanel));
        EXPECT_FALSE(panelShown(LeveLManager::kBackdrop));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(lm->Next->activeSelf(), c.level < 21);
        // Each case gets a newly loaded scene; the next play() fills gm, lm and hud again, and
        // they are not to be used in between.
        SceneManager::Shutdown();
    }
}

TEST_F(Session, CoinsAddUpAndShowFourDigits) {
    PlayerPrefs::SetInt("money", 7);
    play(1);
    EXPECT_EQ(lm->scoreText->text, "0007");
    lm->UpdateScore(100);
    lm->UpdateScore(10);
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 117);
    EXPECT_EQ(lm->scoreText->text, "0117");
    // 117 + 99900 = 100017: four digits are the least width, and a larger balance is shown whole.
    lm->UpdateScore(99900);
    EXPECT_EQ(lm->scoreText->text, "100017");
}

TEST_F(Session, LevelEndWaitsOneSecondOfUnpausedPlay) {
    play(2);
    startLevel();
    gm->LevelEnd(0, true, -1);
    Step(30);
    ASSERT_TRUE(click("HUD/HudButtons/Pause"));
    // 300 frames would be five seconds of play, but at time scale 0 they must not count towards
    // the wait.
    Step(300);
    EXPECT_FALSE(panelShown(LeveLManager::kCompletePanel));
    ASSERT_TRUE(click("PanelsCanvas/PausePanel/Card/Resume"));
    // With the 30 frames before the pause this makes 61, just over one second of running time.
    Step(31);
    EXPECT_TRUE(panelShown(LeveLManager::kCompletePanel));
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

TEST_F(Session, PauseResumeAndHelpFollowTheTimeScaleRules) {
    play(3);
    startLevel();
    TimeManager* tm = FindObjectOfType<TimeManager>();
    struct Case {
        const char* what;
        std::function<void()> act;
        float scale;
        bool pauseShown;
    };
    // The order matters: each case starts from the time scale the one before it left. The pause
    // button saves the current scale and gives it back, so 0.05 returns as 0.05, while Resume sets
    // 1 whatever was running before.
    const std::vector<Case> cases = {
        {"pause", [&] { lm->OnPauseClick(); }, 0.0f, true},
        {"pause button again restores the saved scale", [&] { lm->OnPauseClick(); }, 1.0f, false},
        {"slow motion", [&] { tm->DoSlowmotion(false); }, 0.05f, false},
        {"pause during slow motion", [&] { lm->OnPauseClick(); }, 0.0f, true},
        {"unpause with the pause button: slow motion again", [&] { lm->OnPauseClick(); }, 0.05f, false},
        {"pause again", [&] { lm->OnPauseClick(); }, 0.0f, true},
        {"resume goes to normal speed", [&] { lm->OnResumeClick(); }, 1.0f, false},
        {"help opens and stops time", [&] { lm->OnHelpClick(); }, 0.0f, false},
        {"help closes and time runs", [&] { lm->OnHelpClick(); }, 1.0f, false},
    };
    for (auto& c : cases) {
        c.act();
        EXPECT_FLOAT_EQ(Time::timeScale(), c.scale) << c.what;
        EXPECT_EQ(panelShown(LeveLManager::kPausePanel), c.pauseShown) << c.what;
    }
}

TEST_F(Session, EscapePausesButNotOverTheMissionPanelAndFSwitchesTheMachine) {
    play(0);
    auto key = [&](const std::string& name) {
        // A press and its release in one script, so each call is a complete keystroke and no key
        // stays held for the next one.
        Play({"\"key\": \"" + name + "\", \"action\": \"down\"", "\"key\": \"" + name + "\", \"action\": \"up\""});
    };
    key("Escape");
    EXPECT_FALSE(panelShown(LeveLManager::kPausePanel));  // the mission panel is up
    startLevel();
    key("Escape");
    EXPECT_TRUE(panelShown(LeveLManager::kPausePanel));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    key("Escape");
    EXPECT_FALSE(panelShown(LeveLManager::kPausePanel));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    auto* fm = gm->playerVehicles[0]->GetComponent<Farm_Machinery>();
    // Puts the machine in its ready state first, so that the F key has something to switch off.
    fm->SwitchMachines(MachineType::Plowing_Machine);
    ASSERT_TRUE(fm->isReady);
    key("F");
    EXPECT_FALSE(fm->isReady);
}

TEST_F(Session, ThePausePanelSwitchesSoundAndSetsTheGraphicsQuality) {
    play(1);
    startLevel();
    ASSERT_TRUE(click("HUD/HudButtons/Pause"));
    Text* label = scene().Find("PanelsCanvas/PausePanel/Card/Sound/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "Sounds : On");
    ASSERT_TRUE(click("PanelsCanvas/PausePanel/Card/Sound"));
    // The stored value is 1 when the sound is off.
    EXPECT_EQ(PlayerPrefs::GetInt("soundStatus"), 1);
    EXPECT_EQ(label->text, "Sounds : Off");
    ASSERT_TRUE(click("PanelsCanvas/PausePanel/Card/Sound"));
    EXPECT_EQ(label->text, "Sounds : On");
    // The quality level is global and outlives the scene, so it is kept here and put back at the
    // end for the tests that follow.
    const int quality = QualitySettings::GetQualityLevel();
    scene().Find("PanelsCanvas/PausePanel/Card/Quality")->GetComponent<Slider>()->setValue(1.0f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetQualityLevel(quality);
}

TEST_F(Session, NavigationButtonsLoadTheirScenes) {
    // Level 20 is the last but one: Next leads to 21, where the button is gone.
    play(20);
    startLevel();
    lm->OnNextCLilck();
    Step(2);
    EXPECT_EQ(GameManager::levels, 21);
    EXPECT_EQ(scene().name(), "Game");
    // The scene was loaded anew, so the manager is fetched through instance() again; lm still
    // points to the one from before.
    EXPECT_FALSE(LeveLManager::instance()->Next->activeSelf());
    LeveLManager::instance()->OnMainMenuClick(false);
    Step();
    EXPECT_EQ(scene().name(), "MainMenu");
}

TEST_F(Session, TheBannerSequenceTypesWaitsAndHandsOver) {
    play(0);
    startLevel();
    // Steps of 10 ms, so the 0.09 s letter waits fall on frames.
    const float dt = 0.01f;
    const std::string obj = "Plow!", tut = "Use the plow";
    // The arguments are objective, tutorial and message; a null pointer leaves that one out.
    gm->ShowUI_Banners(&obj, &tut, nullptr);
    SceneObject* ob = gm->ObjBanner.banner.get();
    SceneObject* tb = gm->TutorialBanner.banner.get();
    EXPECT_TRUE(ob->activeSelf());
    EXPECT_FALSE(gm->playerUI[0]->activeSelf());
    EXPECT_EQ(gm->ObjBanner.msg->text, "P");
    // The first letter is there at once, and the other four take 4 x 0.09 s = 0.36 s, which is 36
    // steps.
    Step(36, dt);
    EXPECT_EQ(gm->ObjBanner.msg->text, "Plow!");  // five letters in 0.45 s
    // Nine steps finish the last letter's wait, then 299 of the 300 steps in 3 s pass; the single
    // step below is the one that hands over to the tutorial.
    Step(9 + 299, dt);                           // then it stays 3 s
    EXPECT_TRUE(ob->activeSelf());
    EXPECT_FALSE(tb->activeSelf());
    Step(1, dt);
    EXPECT_FALSE(ob->activeSelf());
    EXPECT_TRUE(tb->activeSelf());
    EXPECT_EQ(gm->TutorialBanner.msg->text, tut);
    EXPECT_TRUE(gm->playerUI[0]->activeSelf());
    EXPECT_TRUE(gm->UI_updated);
    // A message alone closes both at once and brings the HUD back.
    const std::string msg = "done";
    gm->ShowUI_Banners(nullptr, nullptr, &msg);
    EXPECT_FALSE(ob->activeSelf());
    EXPECT_FALSE(tb->activeSelf());
    EXPECT_TRUE(gm->playerUI[0]->activeSelf());
    // An objective alone stays up and keeps the HUD hidden.
    const std::string only = "Go";
    gm->ShowUI_Banners(&only, nullptr, nullptr);
    // Ten seconds, far longer than the 3 s after which an objective followed by a tutorial gives
    // way.
    Step(600);
    EXPECT_TRUE(ob->activeSelf());
    EXPECT_FALSE(gm->playerUI[0]->activeSelf());
    // An objective with a message: 2 s after the typing the banners close.
    gm->ShowUI_Banners(&only, nullptr, &msg);
    // Two letters at nine steps each, then 199 of the 200 steps in 2 s, so the banner is on its
    // last step.
    Step(2 * 9 + 199, dt);
    EXPECT_TRUE(ob->activeSelf());
    Step(1, dt);
    EXPECT_FALSE(ob->activeSelf());
    EXPECT_TRUE(gm->playerUI[0]->activeSelf());
}

TEST_F(Session, BannerSlotsHoldTheControlsUntilAcknowledged) {
    play(0);
    startLevel();
    auto* car = gm->playerVehicles[0]->GetComponent<VehicleController>();
    // Marked as used by hand, to show that a message in slot 0 frees the counter of the same
    // number.
    hud->counter[0].used = true;
    hud->SetMessage("first", 0);
    hud->SetMessage("second", 0);
    Message& slot0 = hud->banners[0];
    EXPECT_EQ(slot0.msg->text, "second");
    EXPECT_TRUE(slot0.anim->GetBool("Animate"));
    EXPECT_FALSE(hud->counter[0].used);
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(hud->drivingControls->activeSelf());

    hud->SetMessage("other", 1);
    // Slot 0 is written again while slot 1 is up, so two banners are typing when the OK comes.
    hud->SetMessage("latest", 0);
    // The first OK comes while both still type: it shows them whole, and the next one closes.
    ASSERT_TRUE(click("HUD/Banners/Banner0/Ok"));
    EXPECT_TRUE(slot0.mainObject->activeSelf());
    EXPECT_FALSE(car->canControl);
    Step();
    ASSERT_TRUE(click("HUD/Banners/Banner0/Ok"));
    EXPECT_FALSE(slot0.mainObject->activeSelf());
    EXPECT_FALSE(hud->banners[1].mainObject->activeSelf()) << "one OK takes every banner up away";
    EXPECT_TRUE(car->canControl);
    EXPECT_TRUE(hud->checkMessage);
    // Control is taken away by hand, so a second OK that handed it back would be noticed.
    car->canControl = false;
    hud->controlMessage();  // a second press changes nothing
    EXPECT_FALSE(car->canControl);
    hud->banners[0].used = true;
    // -3 is no slot's index, yet slot 0 must come out free.
    hud->ClearMessage(-3);
    EXPECT_FALSE(hud->banners[0].used);
}

TEST_F(Session, CountersShowThenFreeTheirSlot) {
    play(0);
    startLevel();
    Message& c = hud->counter[0];
    hud->ShowCount(0, 5, 5, 0);
    EXPECT_TRUE(c.mainObject->activeSelf());
    EXPECT_TRUE(c.used);
    // A free counter shows its text only after about a second. 5 of 5 is complete, so the slot is
    // released along with it.
    Step(61);
    EXPECT_EQ(c.msg->text, "05/05");
    EXPECT_FALSE(c.used);
    hud->ShowCount(0, 3, 10, 0);
    Step(61);
    EXPECT_EQ(c.msg->text, "03/10");
    // 3 of 10 is not complete, so the slot stays taken, which is what lets the next call write its
    // text without waiting.
    EXPECT_TRUE(c.used);
    hud->ShowCount(0, 7, 5, 0);  // in use: no wait, and over the total counts as done
    EXPECT_EQ(c.msg->text, "07/05");
    EXPECT_FALSE(c.used);
    hud->Disable_Hud();
    EXPECT_EQ(hud->hudCanvasGroup->alpha, 0.0f);
    hud->Enable_Hud();
    EXPECT_EQ(hud->hudCanvasGroup->alpha, 1.0f);
}

TEST_F(Session, ABannerHidesItselfAfterItsDelayInGameTime) {
    play(0);
    startLevel();
    SceneObject* tb = gm->TutorialBanner.banner.get();
    auto* b = tb->GetComponent<ObjectiveBanner>();
    b->timeDelay = 2.0f;
    // The second round shows that the delay starts over each time the banner is switched on.
    for (int round = 0; round < 2; ++round) {
        tb->SetActive(true);
        Step(60);
        Time::setTimeScale(0.0f);
        Step(600);
        EXPECT_TRUE(tb->activeSelf());
        Time::setTimeScale(1.0f);
        // 60 + 59 = 119 frames of running time, one short of the 120 in 2 s; the 600 frozen frames
        // between them add nothing.
        Step(59);
        EXPECT_TRUE(tb->activeSelf());
        Step(2);
        EXPECT_FALSE(tb->activeSelf()) << "showing " << round;
    }
}

TEST_F(Session, FadesCrossFadeTheImageToTheirStates) {
    play(0);
    auto* anim = gm->FadeImg->GetComponent<Animator>();
    gm->FadeIn();
    // A second request while the first is still starting must not upset the fade.
    gm->FadeIn();
    Step(3);
    EXPECT_TRUE(gm->FadeImg->GetComponent<Image>()->enabled());
    // Three frames in, the cross-fade may still be under way, so FadeIn may be either the current
    // state or the one being entered.
    const bool inFadeIn =
        anim->GetCurrentAnimatorStateInfo(0).IsName("FadeIn") || anim->GetNextAnimatorStateInfo(0).IsName("FadeIn");
    EXPECT_TRUE(inFadeIn);
    gm->FadeInOut();
    Step(10);
    // The qualified name tells this FadeIn, the one within FadeInOut, from the plain state checked
    // above.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("FadeInOut.FadeIn"));
}

TEST_F(Session, TheLoadingSequenceFillsItsBarAndWaitsForIt) {
    play(4);
    startLevel();
    lm->LoadLevel();
    EXPECT_TRUE(lm->loadingImage->activeSelf());
    // These references turn empty when the reload destroys their objects, which is how the loop
    // sees the switch; a raw pointer such as lm would be left dangling.
    Ref<LeveLManager> old = lm;
    Ref<Text> label = lm->loadingCounter;
    Ref<Slider> bar = lm->loadingSlider[0].get();
    std::vector<std::string> labels;
    int frames = 0;
    // The cap of 300 frames ends the loop if the scene never reloads, and the assertion after it
    // then reports that.
    while (old && frames < 300) {
        Step();
        ++frames;
        if (label) labels.push_back(label->text);
        if (old) {
            EXPECT_LE(bar->value(), 1.0f);
            // As long as the old manager lives, the scene must not hold another one.
            EXPECT_EQ(scene().FindObjectOfType<LeveLManager>(), old.get());
        }
    }
    ASSERT_FALSE(old) << "the play scene never reloaded";
    // The bar takes one second of game time; the switch is never sooner.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 63);
    ASSERT_GE(labels.size(), 2u);
    // One frame of the one-second fill is 1/60, or 1.67 %, shown as 2 %: the label rounds to the
    // nearest whole number. The 0.4 % at the end of this test rounds down to 0 in the same way.
    EXPECT_EQ(labels.front(), "<size=35>2%</size>");
    EXPECT_EQ(labels.back(), "<size=35>100%</size>");
    Step();
    ASSERT_NE(LeveLManager::instance(), nullptr);
    EXPECT_TRUE(LeveLManager::instance()->panels[LeveLManager::kMissionPanel]->activeSelf());  // a fresh level start
    EXPECT_EQ(LeveLManager::LoadingLabel(0.004f), "<size=35>0%</size>");
}

TEST(MissionTexts, EveryLevelHasItsText) {
    // The table is indexed by the level number, counted from 0; the Session test that plays level
    // 6 expects this same text on its mission panel.
    EXPECT_EQ(MissionDescription::Objective_Text()[6], "Harvest The Corn Field Using Corn Harvestor");
    EXPECT_EQ(MissionDescription::Objective_Text()[17], "Harvest The Wheat Farm Using Wheat Harvestor");
    // The two texts differ only by the full stop at the end of the second.
    EXPECT_EQ(MissionDescription::Objective_Text()[9] + ".", MissionDescription::Objective_Text()[20]);
    // The single reward of 0 agrees with the zero award that the completion test passes in.
    EXPECT_EQ(MissionDescription::rewards(), std::vector<int>{0});
    EXPECT_EQ(FormatCoins(42), "0042");
}

}  // namespace
}  // namespace hm
