#pragma once
// The all-in-one menu controller: five panels (main, level choice, item browser, weapon
// choice, settings), a camera that flies to the browsed item, item and level locks from the
// saved progress, the sound and steering-control toggles, and the loading screen. It also
// holds the names of the progress keys it shares with the rest of the game.
#include <array>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Sprite.h"
#include "core/SavedKeys.h"

namespace hm {

class Button;
class CameraController;
class Image;
class Slider;
class Text;

class GUI_Handler : public Behaviour {
    HM_COMPONENT(GUI_Handler, Behaviour)
public:
    // Key names.
    static inline const std::string UnlockedLevels = keys::unlockedLevels;
    static inline const std::array<std::string, 4> UnlockedCharacters = {"c1", "c2", "c3", "c4"};
    static inline const std::array<std::string, 4> UnlockedWeapons = {"w1", "w2", "w3", "w4"};
    static inline const std::string controlUsed = keys::controlUsed;
    static inline bool firstTime = true;

    // "c" + (item + 1) and "w" + (weapon + 1), also past the four named holders.
    static std::string CharacterKey(int item);
    static std::string WeaponKey(int weapon);

    static GUI_Handler* instance();

    // Panels: 0 main, 1 level choice, 2 item browser, 3 weapon choice, 5 settings.
    std::vector<Ref<SceneObject>> UI;
    std::vector<Ref<Text>> moneyText;
    std::vector<Ref<Button>> LevelDefault;
    std::vector<Ref<SceneObject>> LevelImages;
    std::vector<Ref<SceneObject>> pressedImages;
    std::vector<Ref<SceneObject>> Cars;
    Ref<Transform> cameraTransform;
    std::vector<Ref<Transform>> shipsPositions;
    Ref<SceneObject> soldierCharacter;
    Ref<SceneObject> soldierWeapon;
    Ref<SceneObject> soundOn;
    Ref<SceneObject> soundOff;
    Ref<Slider> soundSlider;
    Ref<Image> Drag;
    Ref<Image> Tilt;
    SpritePtr DragOn, DragOff, TiltOn, TiltOff;
    Ref<Text> loadingCounter;
    std::vector<Ref<Slider>> loadingSlider;
    Ref<Text> loadingText;
    Ref<SceneObject> exitDialog;
    Ref<SceneObject> privacyBTN;
    Ref<SceneObject> mask;
    Ref<SceneObject> loadingImage;
    Ref<SceneObject> lockPanel;
    Ref<SceneObject> characterLockPanel;
    Ref<SceneObject> weaponlockPanel;

    static void RegisterMessages(MessageTable& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    void OnPlayClicked(bool ad);
    void OnBackLevelClicked();
    void Level_Next(int index);
    void Onlevel_click(int level);
    void Onlevel_select();
    void LoadLevel();
    void playButton();
    void loadingScene();
    void NextShip();
    void PrevShip();
    void OnShipNavigation();
    void OnBack_Character_Clicked();
    void OnShipSelect();
    void OnCharacterSelect();
    void OnBack_Weapon_Clicked();
    void OnWeaponSelect();
    void OnSettingOpen();
    void OnSettingBack();
    void ToggleSound();
    void ToggleDrag();
    void ToggleTilt();
    void OnExitClick();
    void OnYes();
    void OnNo();
    void OnOk_Click(SceneObject* ok);
    void OnOk_Click_Car(SceneObject* ok);
    void OnMoreApps() {}
    void OnRateUs() {}

    // Read back for tests.
    int shipIndexNow() const { return shipIndex; }
    int lastLevel() const { return last_level; }

private:
    Routine GameplayScene();
    void showPanel(size_t i, bool on);
    bool panelShown(size_t i) const;

    static inline Ref<GUI_Handler> _instance;
    Ref<CameraController> cameraController;
    int shipIndex = 0;
    float distance = 0.0f;
    Quat targetRotation{1, 0, 0, 0};
    int last_level = 0;
    bool play = false;
};

// The menu camera's fly-to: while `camera` is farther from `target` than `orbitDistance`
// (rounded down), it moves straight at it by up to 200 units per second and turns towards it
// 3 x dt of the way per frame; true while it is flying. `distance` gets the rounded distance.
bool FlyMenuCamera(Transform& camera, const Transform& target, float orbitDistance, float dt, float& distance,
                   Quat& targetRotation);

}  // namespace hm
