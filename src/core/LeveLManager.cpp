/*
 * Carries a level through its states by way of the global time scale: Start sets it to 0, OK_run
 * releases it, Update counts only while it is above 0, and both end routines put it back to 0.
 * GameManager::levels is zero-based and static, so the buttons set it before they load a scene and
 * Start reads it afresh. Coins are read from and written to PlayerPrefs on each payment; the
 * manager keeps only the opening balance and the sums by kind. A won level's ad passes from
 * adOwed_ through leave() to the static adDue_, which outlives the scene.
 */
#include "core/LeveLManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <spdlog/spdlog.h>

#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/MissionDescription.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "core/GA_Analytics.h"
#include "core/SavedKeys.h"
#include "core/SceneNames.h"

namespace hm {

// Searches the scene only while the cached reference is empty. The result can still be null when
// no manager is found, so callers must test it.
LeveLManager* LeveLManager::instance() {
    if (!_instance) _instance = FindObjectOfType<LeveLManager>();
    return _instance.get();
}

// Handlers are bound to literal names, so odd spellings such as OnNextCLilck and OnReview_Cick are
// part of the key: a sender must use exactly the same text.
void LeveLManager::RegisterMessages(MessageTable& t) {
    t.add("OK_run", &LeveLManager::OK_run);
    t.add("OnHelpClick", &LeveLManager::OnHelpClick);
    t.add("OnPauseClick", &LeveLManager::OnPauseClick);
    t.add("OnResumeClick", &LeveLManager::OnResumeClick);
    t.add("OnRestartClick", &LeveLManager::OnRestartClick);
    t.add("OnMainMenuClick", &LeveLManager::OnMainMenuClick);
    t.add("OnNextCLilck", &LeveLManager::OnNextCLilck);
    t.add("LevelFailed", &LeveLManager::LevelFailed);
    t.add("PauseClick_LogEvent", &LeveLManager::PauseClick_LogEvent);
    t.add("LevelComplete_LogEvent", &LeveLManager::LevelComplete_LogEvent);
    t.add("LevelFail_LogEvent", &LeveLManager::LevelFail_LogEvent);
    t.add("OnReview_Cick", &LeveLManager::OnReview_Cick);
    t.add("OnFeedback_Cick", &LeveLManager::OnFeedback_Cick);
    t.add("GameplayScene", &LeveLManager::GameplayScene);
}

// The number shown to players and sent in reports counts from one: levels 0 gives "1".
std::string LeveLManager::levelNumber() { return std::to_string(GameManager::levels + 1); }

// Returns null both for an index past the list, which is logged, and for a slot left empty, which
// is not. Callers test the pointer and skip that panel.
SceneObject* LeveLManager::panel(size_t i) const {
    if (i >= panels.size()) {
        spdlog::error("LeveLManager: no panel {} ({} set)", i, panels.size());
        return nullptr;
    }
    return panels[i].get();
}

// Drops the fraction: 125.9 gives 125 whole seconds, so secs is 5, mins is 2 and the text is
// "02:05". Minutes are not folded into hours, so 3600 reads "60:00".
std::string LeveLManager::ClockText(float seconds) {
    const int whole = static_cast<int>(seconds);  // truncated
    const int secs = whole % 60;
    const int mins = static_cast<int>(std::floor(seconds / 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", mins, secs);
    return buf;
}

// Scales the bar value to a percentage without decimals: 0.5 becomes "<size=35>50%</size>". The
// doubled percent sign prints as one.
std::string LeveLManager::LoadingLabel(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<size=35>%.0f%%</size>", static_cast<double>(value * 100.0f));
    return buf;
}

// Walks from the manager to its audio component to the music source; if any link is missing, the
// call does nothing.
void LeveLManager::music(bool on) {
    GameManager* gm = _manager.get();
    UiSounds* am = gm ? gm->audio.get() : nullptr;
    AudioSource* src = am ? am->musicSource() : nullptr;
    if (!src) return;
    if (on)
        src->Play();
    else
        src->Stop();
}

// outcome_ is static and keeps the last level's result after its scene is gone, so without a live
// manager the answer is "running" rather than that stale value.
const char* LeveLManager::Outcome() {
    if (!instance()) return "running";
    return outcome_ == 1 ? "completed" : outcome_ == 2 ? "failed" : "running";
}

void LeveLManager::Start() {
    // Being static, outcome_ still holds the previous level's result here and must be cleared
    // before anything asks for it.
    outcome_ = 0;
    elapsed_ = 0.0f;
    clockHeld_ = goalMet_ = endShown_ = adOwed_ = false;
    // Collects the debt left by the scene before this one; taking it also clears it, so the ad is
    // shown once.
    if (TakeOwedAd()) AdService::instance().ShowInterstitial();
    _manager = GameManager::instance();
    GameManager::time = 0.0f;
    const int level = GameManager::levels;
    GameManager* gm = _manager.get();
    if (gm && level >= 0 && level < static_cast<int>(gm->env_Objects.size())) {
        levelTime = gm->env_Objects[static_cast<size_t>(level)].levelTime;
    } else {
        // Validated level data keeps this from happening; the level then fails as it runs.
        spdlog::error("LeveLManager: level {} has no environment entry; its time limit is 0", level);
        levelTime = 0.0f;
    }
    // These two lines store the defaults explicitly. A rating of "yes" is kept; any other value
    // becomes "no".
    if (PlayerPrefs::GetInt(GameManager::rateus, 0) == 0) PlayerPrefs::SetInt(GameManager::rateus, 0);
    if (PlayerPrefs::GetString(GameManager::isRated, "no") != "yes") PlayerPrefs::SetString(GameManager::isRated, "no");
    if (level >= 21 && Next) Next->SetActive(false);
    // objectiveTexts only decides whether the mission is shown; the words come from mission or,
    // when that is empty, from the Objective_Text table. The bound of 22 is that table's size and
    // keeps the index inside it.
    if (objectiveText && !objectiveTexts.empty() && level >= 0 && level < 22) {
        objectiveText->text = mission.empty() ? MissionDescription::Objective_Text()[static_cast<size_t>(level)] : mission;
        if (SceneObject* p = panel(kMissionPanel)) p->SetActive(true);
    }
    // Kept so that the completion panel can show the level's earnings as a difference of balances.
    startBalance_ = PlayerPrefs::GetInt(GameManager::money, 0);
    if (scoreText) scoreText->text = FormatCoins(startBalance_);
    // Before START the clock shows the time the level gives, not a meaningless 00:00.
    if (timeText && levelTime > 0.0f) timeText->text = ClockText(levelTime);
    AudioListener::setVolume(PlayerPrefs::GetInt(GameManager::isSound_Disable, 0) != 0 ? 0.0f : 1.0f);
    // Nothing counts until OK_run sets the scale back to 1.
    Time::setTimeScale(0.0f);
    const std::string n = levelNumber();
    GA_Analytics::GamePlayStart(level + 1);
    GA_Analytics::LogScreen("Gameplay Level " + n + " Screen");
    GA_Analytics::LogEvent("Level Progression", "Level " + n + " Started Level " + n + " Started", 0);
}

// The last counted frame can carry elapsed_ past the limit, so 60 - 60.02 is reported as 0, not as
// a negative time.
float LeveLManager::timeLeft() const { return std::max(0.0f, levelTime - elapsed_); }

// Reads and clears in one step: a second call returns false until another won level is left. It is
// static, so a menu can call it without a manager.
bool LeveLManager::TakeOwedAd() {
    const bool due = adDue_;
    adDue_ = false;
    return due;
}

// Must run before the scene load: adOwed_ belongs to this object, while the static adDue_ carries
// the debt over to the next screen. After a loss or a level left midway adOwed_ is false and no
// debt is passed on.
void LeveLManager::leave() {
    if (adOwed_) adDue_ = true;
    adOwed_ = false;
}

void LeveLManager::Update() {
    if (Time::timeScale() <= 0.0f) return;
    // A held clock simply stops adding; the remaining time below is still worked out from the
    // unchanged elapsed_.
    if (!clockHeld() && !levelend) elapsed_ += Time::deltaTime();
    GameManager::time = levelTime - elapsed_;
    // Wraps the clock and keeps the overshoot: with a limit of 3600 and elapsed_ at 3600.5,
    // elapsed_ becomes 0.5 and the time left 3599.5. The test for a positive limit is needed
    // because adding 0 would loop forever.
    while (clockRunsOn && levelTime > 0.0f && GameManager::time <= 0.0f) {
        elapsed_ -= levelTime;
        GameManager::time += levelTime;
    }
    if (GameManager::time > 0.0f) {
        if (timeText) timeText->text = ClockText(GameManager::time);
    } else if (!levelend) {
        if (timeText) timeText->text = "00:00";
        // Set before the call, so later frames do not enter this branch again. The loss shows
        // scenario 1.
        levelend = true;
        LevelCompleted(0, false, 1);
    }
}

// Turns on entry i and turns off the rest; an index outside the list, such as -1, hides them all.
void LeveLManager::showOnlyScenario(int i) {
    for (size_t k = 0; k < LevelFailedScenerios.size(); ++k)
        if (SceneObject* o = LevelFailedScenerios[k].get()) o->SetActive(static_cast<int>(k) == i);
}

void LeveLManager::LevelCompleted(int Score, bool Levelcomp, int failScenerio) {
    // One end a level: the second of two that meet (the clock and a win due in the same
    // second) changes nothing, so no loss ever shows the win's panel or its praise.
    if (endShown_) return;
    endShown_ = true;
    // Falls back to the shared manager when _manager has not been set, as when an end arrives
    // before Start.
    GameManager* gm = _manager ? _manager.get() : GameManager::instance();
    if (gm) gm->FadeIn();
    music(false);
    if (SceneObject* p = panel(kBackdrop)) p->SetActive(!Levelcomp);
    // The end panel speaks alone: no banner of the running level stays up under it.
    if (SceneObject* b = playBanners.get()) b->SetActive(false);
    const std::string n = levelNumber();
    std::string first, second;
    // A result already recorded by LevelFailed stands; only a level still running takes its
    // outcome from here.
    if (outcome_ == 0) outcome_ = Levelcomp ? 1 : 2;
    if (Levelcomp) {
        // Score comes on top of the table's reward. The sum is booked under Level, so it appears
        // in the breakdown beside what Earn counted.
        const int award = Score + MissionDescription::rewards()[0];
        earned_[static_cast<size_t>(Earning::Level)] += award;
        int balance = 0;
        {
            // The coins and the unlock are stored together or not at all.
            PlayerPrefs::Transaction both;
            balance = AddCoins(PlayerPrefs::GetInt(GameManager::money, 0), award);
            PlayerPrefs::SetInt(GameManager::money, balance);
            // A count below one (a damaged save) stands for the first level open.
            if (std::max(1, PlayerPrefs::GetInt(keys::unlockedLevels, 0)) == GameManager::levels + 1)
                PlayerPrefs::SetInt(keys::unlockedLevels, GameManager::levels + 2);
        }
        if (scoreText) scoreText->text = FormatCoins(balance);
        // What the level earned (the balance's change since it opened), what for, and the balance.
        if (rewardText) rewardText->text = "Earned " + FormatCoins(balance - startBalance_);
        if (earningsText) earningsText->text = EarningsLine();
        // The panel covers the HUD's clock: the time left is said here, as the clock read it.
        if (balanceText)
            balanceText->text = "Balance " + FormatCoins(balance) + (levelTime > 0.0f ? "  ·  Time left " + ClockText(timeLeft()) : "");
        if (SceneObject* p = panel(kCompletePanel)) p->SetActive(true);
        GA_Analytics::LogScreen("Gameplay Level " + n + " Complete Screen");
        GA_Analytics::GamePlayComplete(GameManager::levels + 1);
        first = " Successful Level ";
        second = " Successful";
    } else {
        if (SceneObject* p = panel(kFailedPanel)) p->SetActive(true);
        showOnlyScenario(failScenerio);
        GA_Analytics::GamePlayFail(GameManager::levels + 1);
        GA_Analytics::LogScreen("Gameplay Level " + n + " Fail Screen");
        first = " Failed Level ";
        second = " Failed";
    }
    // For level 3 the label reads "Level 3 Successful Level 3 Successful" or "Level 3 Failed Level
    // 3 Failed".
    GA_Analytics::LogEvent("Level Progression", "Level " + n + first + n + second, 0);
    Time::setTimeScale(0.0f);
    // The interstitial never covers an end panel and never follows a loss: a win owes it to
    // the screen the player goes to next.
    adOwed_ = Levelcomp;
    // " Completed" goes out for both outcomes (reports count on it); a loss also says so.
    Analytics::CustomEvent("Level " + n + " Completed");
    if (!Levelcomp) Analytics::CustomEvent("Level " + n + " Failed");
    if (Levelcomp && gm)
        if (UiSounds* a = gm->audio.get()) a->PlayButtonSound("TaskComplete");
}

// Ends play without the failed panel: it hides the HUD buttons, shows the scenario for the reason
// and freezes time. An outcome already recorded is not overwritten.
void LeveLManager::LevelFailed(int reason) {
    if (outcome_ == 0) outcome_ = 2;
    if (SceneObject* p = panel(kHudButtons)) p->SetActive(false);
    showOnlyScenario(reason);
    Time::setTimeScale(0.0f);
    Analytics::CustomEvent("Level " + levelNumber() + " Failed");
}

// Pays at once through UpdateScore, then adds to the sum for that kind. The kind indexes earned_
// unchecked, so it must be below Earning::kCount.
void LeveLManager::Earn(int score, Earning kind) {
    UpdateScore(score);
    earned_[static_cast<size_t>(kind)] += score;
}

std::string LeveLManager::EarningsLine() const {
    // Indexed by Earning, so the names must follow that enum's order, and a new kind needs a name
    // here or the loop reads past the array.
    static const char* const kNames[] = {"hitch", "gates", "field", "level"};
    std::string line;
    for (size_t k = 0; k < static_cast<size_t>(Earning::kCount); ++k) {
        // Skipped kinds leave no stray comma: sums of 100, 0, 40 and 0 give "hitch 100, field 40".
        if (earned_[k] == 0) continue;
        if (!line.empty()) line += ", ";
        line += std::string(kNames[k]) + " " + std::to_string(earned_[k]);
    }
    return line;
}

// Starts from the stored balance, not a cached one, so payments made elsewhere are kept.
void LeveLManager::UpdateScore(int score) {
    const int balance = AddCoins(PlayerPrefs::GetInt(GameManager::money, 0), score);
    PlayerPrefs::SetInt(GameManager::money, balance);
    if (scoreText) scoreText->text = FormatCoins(balance);
}

// Closes the given dialog, if there is one, and lets time run; this is what ends the freeze set by
// Start.
void LeveLManager::OK_run(SceneObject* diag) {
    if (diag) diag->SetActive(false);
    Time::setTimeScale(1.0f);
}

// Toggles on the panel's own active state, so no separate flag can drift from what is on screen.
void LeveLManager::OnHelpClick() {
    SceneObject* help = panel(kHelpPanel);
    if (!help) return;
    if (help->activeSelf()) {
        help->SetActive(false);
        Time::setTimeScale(1.0f);
    } else {
        help->SetActive(true);
        Time::setTimeScale(0.0f);
    }
}

void LeveLManager::OnPauseClick() {
    SceneObject* pause = panel(kPausePanel);
    if (!pause) return;
    if (pause->activeSelf()) {
        pause->SetActive(false);
        Time::setTimeScale(localTimescale);
        music(true);
    } else {
        pause->SetActive(true);
        // Must be read before the scale is set to 0; the other way round 0 would be saved and
        // closing the panel would leave the game frozen.
        localTimescale = Time::timeScale();
        Time::setTimeScale(0.0f);
        music(false);
    }
    Analytics::CustomEvent("Game Level " + levelNumber() + " Paused");
}

// Unlike the toggle in OnPauseClick, a second call leaves the panel closed and the game running.
void LeveLManager::OnResumeClick() {
    if (SceneObject* pause = panel(kPausePanel)) pause->SetActive(false);
    Time::setTimeScale(1.0f);
    music(true);
}

// GameManager::levels is left alone, so the reloaded scene starts the same level.
void LeveLManager::OnRestartClick(bool) {
    leave();
    SceneManager::LoadScene(restartScene);
}
void LeveLManager::OnMainMenuClick(bool) {
    leave();
    SceneManager::LoadScene(scenes::MainMenu);
}

void LeveLManager::OnNextCLilck() {
    leave();
    if (GameManager::levels > 21) {
        GameManager::levels = 21;
        SceneManager::LoadScene(scenes::LevelSelection);
    } else {
        // Changed before the reload because the new scene's Start picks its level from it: 4
        // becomes 5, and level number 6 opens.
        GameManager::levels += 1;
        SceneManager::ReloadCurrent();
    }
}

// Loads directly, without the loading screen; the index is zero-based and is not checked here.
void LeveLManager::LoadLevel(int i) {
    GameManager::levels = i;
    SceneManager::LoadScene(scenes::Game);
}

// Shows the loading image and leaves the actual load to the GameplayScene coroutine, which fills
// the progress bar.
void LeveLManager::LoadLevel() {
    if (loadingImage) loadingImage->SetActive(true);
    StartCoroutine(GameplayScene());
    Time::setTimeScale(1.0f);
    GA_Analytics::LogScreen("Loading Gameplay");
}

// Waits a frame before starting the load, then holds the loaded scene back until the bar is full.
// The bar moves by frame time, not by real progress, so a fast load still shows it filling.
Routine LeveLManager::GameplayScene() {
    co_await NextFrame{};
    auto op = SceneManager::LoadSceneAsync(scenes::Game);
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        Slider* bar = loadingSlider.empty() ? nullptr : loadingSlider[0].get();
        if (bar) {
            bar->setValue(bar->value() + Time::deltaTime());
            if (loadingCounter) loadingCounter->text = LoadingLabel(bar->value());
            // Both must hold: the load has reached 0.9 and the bar stands at exactly 1. The
            // equality relies on the slider stopping at 1 instead of running past it.
            if (op->progress() >= 0.9f && bar->value() == 1.0f) op->allowSceneActivation = true;
        }
        co_await NextFrame{};
    }
}

// For level 3 and type "Resume" the label is "Level 3 Pause Menu Level 3 Resume"; the two methods
// below build theirs the same way for the end panels.
void LeveLManager::PauseClick_LogEvent(const std::string& type) {
    const std::string n = levelNumber();
    GA_Analytics::LogEvent("Screen Navigation", "Level " + n + " Pause Menu Level " + n + " " + type, 0);
}
void LeveLManager::LevelComplete_LogEvent(const std::string& type) {
    const std::string n = levelNumber();
    GA_Analytics::LogEvent("Screen Navigation", "Level " + n + " Complete Navigation Level " + n + " " + type, 0);
}
void LeveLManager::LevelFail_LogEvent(const std::string& type) {
    const std::string n = levelNumber();
    GA_Analytics::LogEvent("Screen Navigation", "Level " + n + " Failed Navigation Level " + n + " " + type, 0);
}

// Start keeps this "yes" on later levels instead of resetting it to "no".
void LeveLManager::OnReview_Cick() { PlayerPrefs::SetString(GameManager::isRated, "yes"); }

}  // namespace hm
