/*
 * Drives the level selection from saved progress. Start repairs the saved farm number and unlock
 * count, then uses them to make farm cards and level buttons pressable. Button presses arrive by
 * the names registered in the message tables, so those strings must match the ones the scene wires
 * up. Choosing a farm swaps the panels and saves its number, and a level press stores the level
 * index before LoadLevel shows the loading bar and starts the coroutine. LevelChanger stands apart
 * from this flow and steps through a list of entries.
 */
#include "screens/level_selection/LevelHandelers.h"

#include "core/LeveLManager.h"
#include "core/GameManager.h"
#include "core/MissionDescription.h"
#include "uikit/MenuLoading.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "core/GA_Analytics.h"
#include "core/SavedKeys.h"
#include "core/SceneNames.h"

namespace hm {

namespace {
const char* const kUnlockedLevels = keys::unlockedLevels;
const char* const kFirstCharacter = keys::firstCharacter;
const char* const kControlUsed = keys::controlUsed;

// The source is looked up on the component's own object, so a component whose object has no
// AudioSource stays silent instead of failing.
void playOn(Component& c, const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* src = c.gameObject().GetComponent<AudioSource>()) src->PlayOneShot(clip);
}
}  // namespace

void LevelHandelers::RegisterMessages(MessageTable& t) {
    t.add("modeSelection1", &LevelHandelers::modeSelection1);
    t.add("modeSelection2", &LevelHandelers::modeSelection2);
    t.add("levelPanelBack", &LevelHandelers::levelPanelBack);
    t.add("levelBack", &LevelHandelers::levelBack);
    t.add("Onlevel_click", &LevelHandelers::Onlevel_click);
    t.add("Onlevel_select", &LevelHandelers::Onlevel_select);
    t.add("LoadLevel", &LevelHandelers::LoadLevel);
}

void LevelHandelers::play() { playOn(*this, buttonSound); }

void LevelHandelers::Start() {
    Time::setTimeScale(1.0f);
    // The last level's end panel left for the level list: its interstitial now, over the list.
    if (LeveLManager::TakeOwedAd()) AdService::instance().ShowInterstitial();
    // A farm count that names no farm (a fresh install, or a damaged or edited save: below one
    // or past the two there are) reads as the first farm: a saved value never locks away what
    // every player starts with, nor opens a farm the campaign has not reached.
    const int savedMode = PlayerPrefs::GetInt(keys::mode, 0);
    if (savedMode < 1 || savedMode > kFarms) PlayerPrefs::SetInt(keys::mode, 1);
    // Must follow the repair above: an unlocked count of 12 raises the farm count to 2 even if it
    // was just reset to 1.
    if (PlayerPrefs::GetInt(kUnlockedLevels, 0) > 11) PlayerPrefs::SetInt(keys::mode, 2);
    // A missing, zero or negative count becomes 1 before the loop below reads it, so level index 0
    // is open for everyone.
    if (PlayerPrefs::GetInt(kUnlockedLevels, 0) < 1) PlayerPrefs::SetInt(kUnlockedLevels, 1);
    if (PlayerPrefs::GetInt(kFirstCharacter, 0) == 0) PlayerPrefs::SetInt(kFirstCharacter, 1);
    if (PlayerPrefs::GetInt(GameManager::isSound_Disable, 0) == 0) PlayerPrefs::SetInt(GameManager::isSound_Disable, 0);
    if (PlayerPrefs::GetInt(kControlUsed, 0) == 0) PlayerPrefs::SetInt(kControlUsed, 0);

    const int modes = PlayerPrefs::GetInt(keys::mode, 0);
    // Cards are built closed, and this opens the first `modes` of them. Child 1 of a card is its
    // padlock; with a farm count of 1 only card 0 loses it.
    for (int m = 0; m < modes && m < static_cast<int>(modeLocks.size()); ++m) {
        SceneObject* mode = modeLocks[static_cast<size_t>(m)].get();
        if (!mode) continue;
        if (mode->transform().childCount() > 1) mode->transform().GetChild(1)->gameObject().SetActive(false);
        if (Button* b = mode->GetComponent<Button>()) b->interactable = true;
    }
    const int unlocked = PlayerPrefs::GetInt(kUnlockedLevels, 0);
    // The saved value is a count while the list is indexed from zero: 12 opens entries 0 to 11,
    // and 11 is the first wheat level. The list must therefore be in level order.
    for (int i = 0; i < unlocked && i < static_cast<int>(levelsContent.size()); ++i)
        if (SceneObject* l = levelsContent[static_cast<size_t>(i)].get())
            if (Button* b = l->GetComponent<Button>()) b->interactable = true;
}

void LevelHandelers::Update() {
    const std::string coins = FormatCoins(PlayerPrefs::GetInt(GameManager::money, 0));
    for (auto& t : moneyText)
        if (t && t->text != coins) t->text = coins;
}

void LevelHandelers::modeSelection1() {
    play();
    index = 0;
    if (levelPanel1) levelPanel1->SetActive(true);
    if (ModePanel) ModePanel->SetActive(false);
    // Start reads this same key as the number of open farms. Its check of the unlock count raises
    // the value to 2 again for a player who has reached level 12.
    PlayerPrefs::SetInt(keys::mode, 1);
}

void LevelHandelers::modeSelection2() {
    play();
    // The first wheat level, counted from zero; Onlevel_select compares it with the unlock count.
    index = 11;
    if (levelPanel2) levelPanel2->SetActive(true);
    if (ModePanel) ModePanel->SetActive(false);
    PlayerPrefs::SetInt(keys::mode, 2);
}

void LevelHandelers::levelPanelBack() {
    play();
    if (levelPanel1) levelPanel1->SetActive(false);
    if (levelPanel2) levelPanel2->SetActive(false);
    if (ModePanel) ModePanel->SetActive(true);
}

void LevelHandelers::levelBack() {
    play();
    SceneManager::LoadScene(scenes::Garage);
}

void LevelHandelers::Onlevel_click(int level) {
    // The index counts from zero, hence the + 1 in the event name. It is not compared with the
    // unlock count here; Start leaves the buttons of locked levels uninteractable.
    GameManager::levels = level;
    LoadLevel();
    play();
    AdService::instance().HideBanner();
    Analytics::CustomEvent("Level " + std::to_string(level + 1) + " Loading");
}

void LevelHandelers::Onlevel_select() {
    // An index equal to the count is still locked: with 11 levels unlocked, index 11 is the
    // twelfth level.
    if (index >= PlayerPrefs::GetInt(kUnlockedLevels, 0)) {
        if (lockPanel) lockPanel->SetActive(true);
        return;
    }
    LoadLevel();
}

void LevelHandelers::LoadLevel() {
    if (loadingImage) loadingImage->SetActive(true);
    StartCoroutine(MenuLoading(scenes::Game, loadingSlider, loadingText, kFillPerSecond));
    GA_Analytics::LogScreen("Loading Gameplay");
}

void LevelChanger::RegisterMessages(MessageTable& t) {
    t.add("ClickRight", &LevelChanger::ClickRight);
    t.add("ClickLeft", &LevelChanger::ClickLeft);
}

void LevelChanger::Start() {
    // The counter is static and outlives the component, so it is reset to match the entry shown.
    // The other entries are expected to be hidden already.
    counter = 0;
    if (!levels.empty() && levels[0]) levels[0]->SetActive(true);
}

// Hides the current entry, moves and shows the new one, wrapping at the ends. With four entries, a
// step right from 3 gives 4 and becomes 0, and a step left from 0 gives -1 and becomes 3. An empty
// list returns early, as there is no entry to index.
void LevelChanger::show(int by) {
    playOn(*this, buttonSound);
    const int n = static_cast<int>(levels.size());
    if (n == 0) return;
    if (counter >= 0 && counter < n && levels[static_cast<size_t>(counter)]) levels[static_cast<size_t>(counter)]->SetActive(false);
    counter += by;
    if (counter >= n) counter = 0;
    if (counter < 0) counter = n - 1;
    if (levels[static_cast<size_t>(counter)]) levels[static_cast<size_t>(counter)]->SetActive(true);
}

void LevelChanger::ClickRight() { show(+1); }
void LevelChanger::ClickLeft() { show(-1); }

}  // namespace hm
