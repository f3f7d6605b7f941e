#pragma once
// Runs one level: starts it frozen behind the mission panel, runs the clock and fails the level
// at 0, pays coins, unlocks the next level on completion, and serves the level's buttons and
// the loading sequence with its progress bar.
#include <string>
#include <vector>

#include "core/Earning.h"
#include "platform/scene/Component.h"
#include "core/SceneNames.h"

namespace hm {

class AudioListener;
class GameManager;
class Slider;
class Text;

class LeveLManager : public Behaviour {
    HM_COMPONENT(LeveLManager, Behaviour)
public:
    static LeveLManager* instance();

    Ref<Text> timeText;
    Ref<Text> scoreText;
    Ref<SceneObject> Next;
    // What each slot of `panels` holds (2, 3 and 6 are unused).
    enum PanelSlot : size_t {
        kPausePanel = 0,
        kHudButtons = 1,
        kHelpPanel = 4,
        kCompletePanel = 5,
        kBackdrop = 7,
        kMissionPanel = 8,
        kFailedPanel = 9,
        kPanelSlots = 10,
    };
    std::vector<Ref<SceneObject>> panels;
    std::vector<Ref<SceneObject>> LevelFailedScenerios;
    Ref<Text> objectiveText;
    std::vector<std::string> objectiveTexts;
    // A scene that is no campaign level (the practice farm) names its own mission and the scene
    // a restart reloads.
    std::string mission;
    std::string restartScene = scenes::Game;
    // The practice farm's clock: when its hour runs out the next one starts, and the level
    // never ends on time.
    bool clockRunsOn = false;
    Ref<Text> totalText, unitDestroyedText, rewardText, coinsText;
    Ref<Text> earningsText, balanceText;  // the completion panel's breakdown and balance
    Ref<SceneObject> loadingImage;
    Ref<SceneObject> playBanners;  // the running level's banners: gone once it has ended
    Ref<Text> loadingCounter;
    std::vector<Ref<Slider>> loadingSlider;
    Ref<AudioListener> mainListner;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;

    void LevelCompleted(int Score, bool Levelcomp, int failScenerio);
    void LevelFailed(int LevelFailed);
    void UpdateScore(int score);
    // Pays `score` into the balance and counts it under `kind` for the completion panel.
    void Earn(int score, Earning kind);
    int earned(Earning kind) const { return earned_[static_cast<size_t>(kind)]; }
    // The completion panel's breakdown: "hitch 100, gates 40, field 100", the kinds paid only.
    std::string EarningsLine() const;
    void OK_run(SceneObject* diag);
    void OnHelpClick();
    void OnPauseClick();
    void OnResumeClick();
    void OnRestartClick(bool ad);
    void OnMainMenuClick(bool ad);
    void OnNextCLilck();
    void LoadLevel(int i);
    void LoadLevel();
    void PauseClick_LogEvent(const std::string& type);
    void LevelComplete_LogEvent(const std::string& type);
    void LevelFail_LogEvent(const std::string& type);
    void OnReview_Cick();
    void OnFeedback_Cick() {}

    bool levelEnded() const { return levelend; }
    // How the running level ended: "running", "completed" or "failed".
    static const char* Outcome();
    float timeLimit() const { return levelTime; }
    // The seconds left on the clock as the player sees it.
    float timeLeft() const;
    float savedTimescale() const { return localTimescale; }
    // A banner that stops play holds the clock while it is up, typing included: the player
    // cannot act until its OK. The level's own end (met, waiting for its panel) stops it too.
    void HoldClock(bool held) { clockHeld_ = held; }
    bool clockHeld() const { return clockHeld_ || goalMet_; }
    // The script met the level's last goal: the clock stops, and the coming end is a win.
    void GoalMet() { goalMet_ = true; }
    // Leaving a won level's end panel owes the player the interstitial, shown by the next
    // screen's first frame (the next level, a restart or a menu), never over an end panel.
    static bool TakeOwedAd();

    // The label of the loading screen for a bar value in [0, 1].
    static std::string LoadingLabel(float value);
    // "mm:ss" for a positive number of seconds left.
    static std::string ClockText(float seconds);

private:
    static inline Ref<LeveLManager> _instance;
    Routine GameplayScene();
    SceneObject* panel(size_t i) const;
    void showOnlyScenario(int i);
    void music(bool on);
    static std::string levelNumber();

    static inline int outcome_ = 0;  // 0 running, 1 completed, 2 failed
    Ref<GameManager> _manager;
    bool levelend = false;
    float levelTime = 0.0f;
    float elapsed_ = 0.0f;  // seconds the clock has counted in its current run
    bool clockHeld_ = false;
    bool goalMet_ = false;
    bool endShown_ = false;
    bool adOwed_ = false;          // won: the interstitial waits for the player to leave
    static inline bool adDue_ = false;  // left a won panel: the next screen shows it
    void leave();
    float localTimescale = 1.0f;
    int startBalance_ = 0;
    int earned_[static_cast<size_t>(Earning::kCount)] = {};
};

}  // namespace hm
