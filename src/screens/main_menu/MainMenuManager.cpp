/*
 * Answers the main menu's buttons and keeps its coin label in step with the saved balance. Most
 * handlers are reached by name, from the listeners the scene builder adds or from Invoke, so
 * RegisterMessages is what connects them. The balance lives in PlayerPrefs under
 * GameManager::money: Start displays it, and dailyRewardAddCoins updates both the label and the
 * stored value.
 */
#include "screens/main_menu/MainMenuManager.h"

#include "core/LeveLManager.h"
#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/MissionDescription.h"
#include "screens/main_menu/Check_Daily_Reward.h"
#include "uikit/MenuLoading.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/OsServices.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "core/SceneNames.h"

namespace hm {

// Each string has to match the one a listener or Invoke uses; renaming a method on one side only
// breaks that link.
void MainMenuManager::RegisterMessages(MessageTable& t) {
    t.add("OnBanner", &MainMenuManager::OnBanner);
    t.add("ShowPromoInterstitial", &MainMenuManager::ShowPromoInterstitial);
    t.add("playButton", &MainMenuManager::playButton);
    t.add("OnMoreApps", &MainMenuManager::OnMoreApps);
    t.add("OnRateUs", &MainMenuManager::OnRateUs);
    t.add("Privacy", &MainMenuManager::Privacy);
    t.add("Exit", &MainMenuManager::Exit);
    t.add("OnYes", &MainMenuManager::OnYes);
    t.add("OnNo", &MainMenuManager::OnNo);
    t.add("dailyRewardAddCoins", &MainMenuManager::dailyRewardAddCoins);
    t.add("AnalyticFunction", &MainMenuManager::AnalyticFunction);
}

void MainMenuManager::click() {
    if (!buttonSound) return;
    if (AudioSource* src = gameObject().GetComponent<AudioSource>()) src->PlayOneShot(buttonSound);
}

// DailyRewardAvailable is static and keeps its value between visits to the menu, so checkreward
// runs before it is read. The panel is only ever opened here, not closed.
void MainMenuManager::OnEnable() {
    SceneObject* panel = dailyRewardPanel.get();
    if (!panel) return;
    if (Check_Daily_Reward* reward = panel->GetComponent<Check_Daily_Reward>()) reward->checkreward();
    if (Check_Daily_Reward::DailyRewardAvailable) panel->SetActive(true);
}

void MainMenuManager::Start() {
    instance = this;
    AdService::instance().Initialize();
    // The time scale is global, so it is set back to 1 whatever the previous scene left.
    Time::setTimeScale(1.0f);
    // A won level's end panel left for the menu: its interstitial now, over the menu.
    if (LeveLManager::TakeOwedAd()) ShowPromoInterstitial();
    if (coinsText) coinsText->text = FormatCoins(PlayerPrefs::GetInt(GameManager::money, 0));
    Invoke("OnBanner", 1.0f);
}

void MainMenuManager::OnBanner() { AdService::instance().ShowBanner(AdPosition::Top, AdSize::SmartBanner); }

void MainMenuManager::ShowPromoInterstitial() { AdService::instance().ShowInterstitial(); }

void MainMenuManager::playButton() {
    click();
    if (loadingPanel) loadingPanel->SetActive(true);
    const int next = gameObject().scene().buildIndex() + 1;
    // The callback holds its own copy of next, because it can run after playButton has returned.
    StartCoroutine(MenuLoading(scenes::Garage, loadingSlider, loadingText, kFillPerSecond,
                               [next] { SceneManager::LoadScene(next); }));
}

void MainMenuManager::OnMoreApps() {
    OsServices::OpenPage(Page::Developer);
    click();
}

void MainMenuManager::OnRateUs() {
    OsServices::OpenPage(Page::Store);
    click();
}

void MainMenuManager::Privacy() {
    OsServices::OpenPage(Page::Privacy);
    click();
}

void MainMenuManager::Exit() {
    if (exitDialog) exitDialog->SetActive(true);
    click();
}

void MainMenuManager::OnYes() {
    click();
    OsServices::Quit();
}

void MainMenuManager::OnNo() {
    click();
    if (exitDialog) exitDialog->SetActive(false);
}

// Adds to the stored balance, not to the number on the label, so a payment is kept even when
// coinsText is empty.
void MainMenuManager::dailyRewardAddCoins(int coins) {
    const int total = AddCoins(PlayerPrefs::GetInt(GameManager::money, 0), coins);
    if (coinsText) coinsText->text = std::to_string(total);
    PlayerPrefs::SetInt(GameManager::money, total);
}

void MainMenuManager::AnalyticFunction(const std::string& message) { Analytics::CustomEvent(message); }

}  // namespace hm
