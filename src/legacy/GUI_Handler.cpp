/*
 * Drives the menu: button handlers switch panels and record the player's choices in GameManager's
 * statics, while saved preferences decide what is unlocked. Update reads those preferences back
 * every frame and brings the coins, sound, steering icons and camera into line, so a handler has
 * to save a setting for it to last. Browsing may land on a locked item, and shipIndex remembers
 * the last owned one to fall back on. Starting a level ends in LoadLevel, whose coroutine fills
 * the loading bar before it lets the play scene in.
 */
#include "legacy/GUI_Handler.h"

#include <cmath>
#include <spdlog/spdlog.h>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "core/MissionDescription.h"
#include "platform/audio/AudioListener.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OsServices.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "core/SceneNames.h"

namespace hm {

namespace {
// Positions in the UI list, so the order set up in the scene must match. Index 4 has no name here.
enum Panel : size_t { kMain = 0, kLevels = 1, kItems = 2, kWeapons = 3, kSettings = 5 };

void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// Only element `chosen` of `items` is shown.
void showOnly(const std::vector<Ref<SceneObject>>& items, int chosen) {
    // A chosen index outside the list hides every element.
    for (size_t i = 0; i < items.size(); ++i) show(items[i], static_cast<int>(i) == chosen);
}
}  // namespace

// Items 0 to 3 take their key from the array; past it the key is built by the same pattern, so
// item 4 gives "c5".
std::string GUI_Handler::CharacterKey(int item) {
    if (item >= 0 && item < static_cast<int>(UnlockedCharacters.size())) return UnlockedCharacters[static_cast<size_t>(item)];
    std::string key = "c";
    key += std::to_string(item + 1);
    return key;
}

// Follows the same scheme as CharacterKey: weapon 0 gives "w1" and weapon 4 gives "w5".
std::string GUI_Handler::WeaponKey(int weapon) {
    if (weapon >= 0 && weapon < static_cast<int>(UnlockedWeapons.size())) return UnlockedWeapons[static_cast<size_t>(weapon)];
    std::string key = "w";
    key += std::to_string(weapon + 1);
    return key;
}

// Awake normally fills the cache; the search serves callers that come before it.
GUI_Handler* GUI_Handler::instance() {
    if (!_instance) _instance = FindObjectOfType<GUI_Handler>();
    return _instance.get();
}

bool FlyMenuCamera(Transform& camera, const Transform& target, float orbitDistance, float dt, float& distance,
                   Quat& targetRotation) {
    const Vec3 from = camera.position();
    const Vec3 to = target.position();
    // Rounding down ends the flight up to a unit early: at 10.9 units with an orbit of 10 the
    // distance becomes 10, and the camera counts as arrived.
    distance = std::floor(glm::length(to - from));
    if (distance <= orbitDistance) return false;
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // A frame of 0.02 s allows 4 units. A remaining way no longer than the step lands exactly on
    // the target, so the camera can't overshoot.
    const float step = 200.0f * dt;
    camera.setPosition(len <= step ? to : from + d / len * step);
    targetRotation = QuatLookRotation(to - camera.position());
    // The clamp matters on frames longer than a third of a second, where 3 x dt would pass 1 and
    // turn the camera beyond its goal.
    camera.setRotation(glm::slerp(camera.rotation(), targetRotation, std::clamp(3.0f * dt, 0.0f, 1.0f)));
    return true;
}

void GUI_Handler::RegisterMessages(MessageTable& t) {
    t.add("OnPlayClicked", &GUI_Handler::OnPlayClicked);
    t.add("OnBackLevelClicked", &GUI_Handler::OnBackLevelClicked);
    t.add("Level_Next", &GUI_Handler::Level_Next);
    t.add("Onlevel_click", &GUI_Handler::Onlevel_click);
    t.add("Onlevel_select", &GUI_Handler::Onlevel_select);
    t.add("LoadLevel", &GUI_Handler::LoadLevel);
    t.add("playButton", &GUI_Handler::playButton);
    t.add("loadingScene", &GUI_Handler::loadingScene);
    t.add("NextShip", &GUI_Handler::NextShip);
    t.add("PrevShip", &GUI_Handler::PrevShip);
    t.add("OnShipNavigation", &GUI_Handler::OnShipNavigation);
    t.add("OnBack_Character_Clicked", &GUI_Handler::OnBack_Character_Clicked);
    t.add("OnShipSelect", &GUI_Handler::OnShipSelect);
    t.add("OnCharacterSelect", &GUI_Handler::OnCharacterSelect);
    t.add("OnBack_Weapon_Clicked", &GUI_Handler::OnBack_Weapon_Clicked);
    t.add("OnWeaponSelect", &GUI_Handler::OnWeaponSelect);
    t.add("OnSettingOpen", &GUI_Handler::OnSettingOpen);
    t.add("OnSettingBack", &GUI_Handler::OnSettingBack);
    t.add("ToggleSound", &GUI_Handler::ToggleSound);
    t.add("ToggleDrag", &GUI_Handler::ToggleDrag);
    t.add("ToggleTilt", &GUI_Handler::ToggleTilt);
    t.add("OnExitClick", &GUI_Handler::OnExitClick);
    t.add("OnYes", &GUI_Handler::OnYes);
    t.add("OnNo", &GUI_Handler::OnNo);
    t.add("OnOk_Click", &GUI_Handler::OnOk_Click);
    t.add("OnOk_Click_Car", &GUI_Handler::OnOk_Click_Car);
    t.add("OnMoreApps", &GUI_Handler::OnMoreApps);
    t.add("OnRateUs", &GUI_Handler::OnRateUs);
    t.add("GameplayScene", &GUI_Handler::GameplayScene);
}

void GUI_Handler::Awake() {
    // Takes the place of an instance cached earlier, so the menu that woke last is the one handed
    // out.
    _instance = this;
    if (cameraTransform) cameraController = cameraTransform->gameObject().GetComponent<CameraController>();
}

void GUI_Handler::Start() {
    // The loading bar and camera flight advance by Time::deltaTime, so a time scale left at zero
    // by a paused game would stall them.
    Time::setTimeScale(1.0f);
    // The default of -1 tells a missing balance from a real one of 0.
    if (PlayerPrefs::GetInt(GameManager::money, -1) == -1) PlayerPrefs::SetInt(GameManager::money, 0);
    show(exitDialog, false);
    show(loadingImage, false);
    show(privacyBTN, true);
    // The first level and first item are opened here, so a new player has something to start with.
    if (PlayerPrefs::GetInt(UnlockedLevels) == 0) PlayerPrefs::SetInt(UnlockedLevels, 1);
    if (PlayerPrefs::GetInt(UnlockedCharacters[0]) == 0) PlayerPrefs::SetInt(UnlockedCharacters[0], 1);
    // Stored as 0 so that later presence tests see the default.
    if (PlayerPrefs::GetInt(GameManager::isSound_Disable) == 0) PlayerPrefs::SetInt(GameManager::isSound_Disable, 0);
    if (PlayerPrefs::GetInt(controlUsed) == 0) PlayerPrefs::SetInt(controlUsed, 0);
    // A one-time request to open on the level choice; it is cleared so that the next visit starts
    // on the main panel.
    if (GameManager::levelslection) {
        OnPlayClicked(false);
        GameManager::levelslection = false;
    }
}

void GUI_Handler::Update() {
    const std::string coins = FormatCoins(PlayerPrefs::GetInt(GameManager::money, 0));
    for (auto& t : moneyText)
        if (t) t->text = coins;

    const int item = GameManager::vehicle;
    // The index is checked because vehicle is shared static state and may not fit this menu's
    // list.
    if (cameraTransform && item >= 0 && item < static_cast<int>(shipsPositions.size()) && shipsPositions[item]) {
        CameraController* cc = cameraController.get();
        // Without a controller the orbit is 0, so the camera flies on until it is less than one
        // unit from the item.
        const float orbit = cc ? cc->orbitSettings.distance : 0.0f;
        if (FlyMenuCamera(*cameraTransform, *shipsPositions[item], orbit, Time::deltaTime(), distance, targetRotation)) {
            // The controller stays off during the flight, leaving FlyMenuCamera to set the
            // transform. On arrival it is switched on again with the browsed item as its target.
            if (cc) cc->setEnabled(false);
        } else if (cc) {
            cc->setEnabled(true);
            cc->target = shipsPositions[item];
        }
    }

    // The saved flag rules: volume and slider are set from it every frame, so changing either
    // without saving the flag lasts until the next Update.
    const bool muted = PlayerPrefs::GetInt(GameManager::isSound_Disable) == 1;
    AudioListener::setVolume(muted ? 0.0f : 1.0f);
    if (soundSlider) soundSlider->setValue(muted ? 0.0f : 1.0f);
    show(soundOff, muted);
    show(soundOn, !muted);

    // 0 means drag and any other value means tilt; exactly one of the two icons gets its "on"
    // sprite.
    const bool tilt = PlayerPrefs::GetInt(controlUsed) != 0;
    if (Drag) Drag->sprite = tilt ? DragOff : DragOn;
    if (Tilt) Tilt->sprite = tilt ? TiltOn : TiltOff;
}

// An index past the end is ignored, so a menu with fewer panels still works.
void GUI_Handler::showPanel(size_t i, bool on) {
    if (i < UI.size()) show(UI[i], on);
}

bool GUI_Handler::panelShown(size_t i) const { return i < UI.size() && UI[i] && UI[i]->activeSelf(); }

void GUI_Handler::OnPlayClicked(bool) {
    showPanel(kMain, false);
    showPanel(kLevels, true);
    show(privacyBTN, false);
}

void GUI_Handler::OnBackLevelClicked() {
    showPanel(kLevels, false);
    showPanel(kMain, true);
    show(privacyBTN, true);
}

void GUI_Handler::Level_Next(int index) {
    // A carousel of five levels.
    int level = GameManager::levels + index;
    // Level 4 plus 1 wraps to 0, and level 0 minus 1 wraps to 4. Only one correction is made, so
    // from a level of 0 to 4 the step has to stay within -5 to 5. Locked levels are not skipped;
    // Onlevel_select turns them away.
    if (level >= 5)
        level -= 5;
    else if (level < 0)
        level += 5;
    Onlevel_click(level);
}

// Records the choice and lights the matching picture in both lists, without checking whether the
// level is unlocked.
void GUI_Handler::Onlevel_click(int level) {
    GameManager::levels = level;
    showOnly(pressedImages, level);
    showOnly(LevelImages, level);
    last_level = level;
}

void GUI_Handler::Onlevel_select() {
    // The saved value is a count and levels start at 0: a count of 3 opens levels 0, 1 and 2, and
    // level 3 brings up the lock panel. A negative level does nothing.
    if (GameManager::levels >= PlayerPrefs::GetInt(UnlockedLevels)) {
        show(lockPanel, true);
    } else if (GameManager::levels >= 0) {
        showPanel(kLevels, false);
        LoadLevel();
    }
}

void GUI_Handler::LoadLevel() {
    show(loadingImage, true);
    StartCoroutine(GameplayScene());
}

// The play scene's loading sequence, filling its bar in ten seconds of game time.
Routine GUI_Handler::GameplayScene() {
    // Gives the loading image a frame on screen before the load begins.
    co_await NextFrame{};
    auto op = SceneManager::LoadSceneAsync(scenes::Game);
    if (!op) co_return;
    // Holds the loaded scene back until the bar is full, however quickly the load itself goes.
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        // The first slider must be set: activation is allowed only inside the branch that has a
        // bar, and without one the loop goes on waiting.
        Slider* bar = loadingSlider.empty() ? nullptr : loadingSlider[0].get();
        if (bar) {
            // Adds 0.1 per second, so a frame of 0.02 s moves the bar by 0.002. The exact
            // comparison with 1.0 further down relies on the slider stopping its value there.
            bar->setValue(bar->value() + 0.1f * Time::deltaTime());
            if (loadingText) loadingText->text = LeveLManager::LoadingLabel(bar->value());
            if (op->progress() >= 0.9f && bar->value() == 1.0f) op->allowSceneActivation = true;
        }
        co_await NextFrame{};
    }
}

void GUI_Handler::playButton() {
    show(loadingImage, true);
    loadingScene();
}

void GUI_Handler::loadingScene() {
    // This game has no skin scene: refuse the load instead of leaving a loading screen up.
    spdlog::warn("menu: the scene \"SkinHandler\" is not part of this game; staying here");
    // Takes down the image that playButton has just put up.
    show(loadingImage, false);
}

void GUI_Handler::NextShip() {
    const int n = static_cast<int>(shipsPositions.size());
    if (n == 0) return;
    GameManager::vehicle = (GameManager::vehicle + 1) % n;
    // vehicle follows the browsing even onto a locked item, while shipIndex moves only when the
    // saved key is 1, so it keeps the last owned item.
    if (PlayerPrefs::GetInt(CharacterKey(GameManager::vehicle)) == 1) shipIndex = GameManager::vehicle;
}

void GUI_Handler::PrevShip() {
    const int n = static_cast<int>(shipsPositions.size());
    if (n == 0) return;
    // C++ keeps the sign of a remainder, so n is added before the second one: with four items, 0 -
    // 1 gives -1, then 3.
    GameManager::vehicle = ((GameManager::vehicle - 1) % n + n) % n;
    if (PlayerPrefs::GetInt(CharacterKey(GameManager::vehicle)) == 1) shipIndex = GameManager::vehicle;
}

void GUI_Handler::OnShipNavigation() {
    showPanel(kMain, false);
    showPanel(kItems, true);
}

void GUI_Handler::OnBack_Character_Clicked() {
    // Leaving while a locked item is on view returns to the last owned one: with 0 owned and 2
    // locked, backing out at 2 sets vehicle to 0 again.
    if (PlayerPrefs::GetInt(CharacterKey(GameManager::vehicle)) == 0) GameManager::vehicle = shipIndex;
    showPanel(kItems, false);
    showPanel(kMain, true);
}

// An owned item becomes the fallback and leads on to the level choice; a locked one keeps the
// browser open beneath the lock panel.
void GUI_Handler::OnShipSelect() {
    if (PlayerPrefs::GetInt(CharacterKey(GameManager::vehicle)) != 1) {
        show(characterLockPanel, true);
        return;
    }
    shipIndex = GameManager::vehicle;
    showPanel(kItems, false);
    showPanel(kLevels, true);
}

// Tests GameManager::character where OnShipSelect tests vehicle, though both read the same saved
// keys, and goes on to the weapons instead of the levels.
void GUI_Handler::OnCharacterSelect() {
    if (PlayerPrefs::GetInt(CharacterKey(GameManager::character)) == 1) {
        showPanel(kItems, false);
        showPanel(kWeapons, true);
        show(soldierWeapon, true);
    } else {
        show(characterLockPanel, true);
        // The model is hidden behind the lock panel; OnOk_Click brings it back, as the item panel
        // is still open.
        show(soldierCharacter, false);
    }
}

void GUI_Handler::OnBack_Weapon_Clicked() {
    showPanel(kWeapons, false);
    showPanel(kItems, true);
    show(soldierCharacter, true);
}

// An owned weapon goes straight to loading the level already chosen. For a locked one the weapon
// panel stays open, which is how OnOk_Click knows to show the weapon again.
void GUI_Handler::OnWeaponSelect() {
    if (PlayerPrefs::GetInt(WeaponKey(GameManager::weapons)) == 1) {
        showPanel(kWeapons, false);
        show(soldierWeapon, false);
        LoadLevel();
    } else {
        show(soldierWeapon, false);
        show(weaponlockPanel, true);
    }
}

void GUI_Handler::OnSettingOpen() {
    showPanel(kMain, false);
    showPanel(kSettings, true);
}

void GUI_Handler::OnSettingBack() {
    showPanel(kSettings, false);
    showPanel(kMain, true);
}

void GUI_Handler::ToggleSound() {
    // Update set this volume from the saved flag, so it stands for the current setting. The new
    // state must be saved below, or the next Update would undo the switch.
    const bool wasOn = AudioListener::volume() > 0.0f;
    AudioListener::setVolume(wasOn ? 0.0f : 1.0f);
    if (soundSlider) soundSlider->setValue(wasOn ? 0.0f : 1.0f);
    PlayerPrefs::SetInt(GameManager::isSound_Disable, wasOn ? 1 : 0);
    show(soundOff, wasOn);
    show(soundOn, !wasOn);
}

// The icons change at once, and the saved 0 keeps Update from turning them back.
void GUI_Handler::ToggleDrag() {
    if (Drag) Drag->sprite = DragOn;
    if (Tilt) Tilt->sprite = TiltOff;
    PlayerPrefs::SetInt(controlUsed, 0);
}

void GUI_Handler::ToggleTilt() {
    if (Drag) Drag->sprite = DragOff;
    if (Tilt) Tilt->sprite = TiltOn;
    PlayerPrefs::SetInt(controlUsed, 1);
}

void GUI_Handler::OnExitClick() { show(exitDialog, true); }
void GUI_Handler::OnNo() { show(exitDialog, false); }
void GUI_Handler::OnYes() { OsServices::Quit(); }

// Closes the dialog it is given, then shows the model that belongs to whichever panel is still
// open beneath it.
void GUI_Handler::OnOk_Click(SceneObject* ok) {
    if (ok) ok->SetActive(false);
    if (panelShown(kItems)) show(soldierCharacter, true);
    if (panelShown(kWeapons)) show(soldierWeapon, true);
}

// Closes the dialog without bringing back either soldier model.
void GUI_Handler::OnOk_Click_Car(SceneObject* ok) {
    if (ok) ok->SetActive(false);
}

}  // namespace hm
