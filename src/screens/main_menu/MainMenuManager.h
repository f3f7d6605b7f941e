#pragma once
// The main menu: shows the coins, opens the daily reward panel when a reward is due, starts the
// ad service and its top banner, and serves the menu's buttons: play (to the garage behind a
// loading bar), the store and privacy pages, and the exit dialog. It also takes the daily
// reward's payments while the menu is open.
#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class AudioClip;
class Slider;
class Text;

class MainMenuManager : public Behaviour {
    HM_COMPONENT(MainMenuManager, Behaviour)
public:
    // The menu of the loaded main menu scene (empty once that scene is gone).
    static inline Ref<MainMenuManager> instance;

    Ref<SceneObject> dailyRewardPanel;
    Ref<Text> coinsText;
    std::shared_ptr<AudioClip> buttonSound;
    Ref<SceneObject> exitDialog;
    Ref<SceneObject> loadingPanel;
    Ref<Slider> loadingSlider;
    Ref<Text> loadingText;

    // The garage's bar fills in about 10 s.
    static constexpr float kFillPerSecond = 0.1f;

    static void RegisterMessages(MessageTable& t);
    void OnEnable() override;
    void Start() override;

    void OnBanner();
    void ShowPromoInterstitial();
    void playButton();
    void OnMoreApps();
    void OnRateUs();
    void Privacy();
    void Exit();
    void OnYes();
    void OnNo();
    void dailyRewardAddCoins(int coins);
    void AnalyticFunction(const std::string& message);

private:
    void click();
};

}  // namespace hm
