/*
 * Declares the manager that other play-scene code finds through instance(), together with the
 * choices that pass from one scene to the next. The static members belong to the program and
 * outlast a scene load, while the Ref members belong to one manager object. levels selects from
 * env_Objects, vehicle from playerVehicles and UiSlot from playerUI, so the order of those lists
 * carries meaning and must change together with the numbers.
 */
#pragma once
// The play scene's hub: shows the chosen level's environment, gives control to a vehicle,
// ends levels, switches machines, shows typed banners, fades the screen, steers the arrows.
#include <optional>
#include <string>
#include <vector>

#include "core/PlayParts.h"
#include "core/SavedKeys.h"

namespace hm {

class Camera;
class Light;
class Material;
class MobileControlsUI;
class Text;
class TimeManager;
class Animator;

class GameManager : public Behaviour {
    HM_COMPONENT(GameManager, Behaviour)
public:
    struct LightSettings {
        Vec4 SkyColor{0.5f, 0.7f, 1.0f, 1.0f};
        Vec4 EquatorColor{0.6f, 0.6f, 0.6f, 1.0f};
        Vec4 GroundColor{0.3f, 0.25f, 0.2f, 1.0f};
        std::shared_ptr<Material> Skybox;
        Ref<Light> DirectionalLight;
    };
    // What one level brings to the scene; its place in env_Objects is the level number.
    struct Level_Objects {
        LightSettings light_setting;
        Ref<SceneObject> EnvObject;
        Ref<Transform> player_SpawnPoint;
        float levelTime = 0.0f;
    };
    // The object that is switched on and off, and the text written on it. Each may be unset, and
    // the banner code tests them separately.
    struct UI_Banner {
        Ref<SceneObject> banner;
        Ref<Text> msg;
    };
    enum class EnemyType { Crusier = 0, BattleShip = 1, Tank = 2, Cannons = 3, Transport = 4, AircraftCarrier = 5, OilTankers = 6 };

    // State that crosses scenes.
    static constexpr int Total_Levels = 21;
    // Counts from 0; texts for the player or the reports add 1.
    static inline int levels = 0;
    // Index into playerVehicles, set back to 0 by Awake. It can hold a number outside the list, so
    // check it before indexing.
    static inline int vehicle = 0;
    static inline int character = 0;
    static inline int weapons = 0;
    static inline bool LevelComplete = true;
    static inline int currentPlayer = 0;
    static inline float time = 0.0f;
    static inline bool levelslection = false;
    // Key names.
    static inline const std::string money = keys::money;
    static inline const std::string isSound_Disable = keys::soundStatus;
    static inline const std::string rateus = keys::rateus;
    static inline const std::string isRated = keys::isRated;
    static inline const std::string isUp_Tutorial = "upTutorial";
    static inline const std::string isJump_Tutorial = "jumpTutorial";
    static inline const std::string changeLane_Tutorial = "changeLane";
    static inline const std::string isDown_Tutorial = "downTutorial";
    static inline const std::string Leaderboard = "leaderboard";

    static GameManager* instance();

    bool isDebuging = false;
    int LevelNo = 0;
    int VehicleNo = 0;
    int ShipsDestroyed = 0;
    int TanksDestroyed = 0;
    int AircraftCarrierDestroyed = 0;
    int OilTankersDestroyed = 0;
    Vec3 position{1000.0f, 1000.0f, 1000.0f};
    Vec3 resetPosition{1000.0f, 1000.0f, 1000.0f};
    int PlayerIndex = 0;
    // Set once in Awake to vehicle 0; CycleVehicles leaves it alone.
    Ref<SceneObject> player;
    std::vector<Ref<SceneObject>> playerVehicles;  // 0 tractor, 1 wheat harvester, 2 corn harvester
    std::vector<Ref<SceneObject>> playerVehiclesCameraTarget;
    Ref<SceneObject> playerCamera;
    // Found by Awake on playerCamera or among its children; stays unset when there is none.
    Ref<Camera> _playerCamera;
    // A plain enum, so its values index playerUI without a cast. Compare with the list's size
    // first, as a scene may supply fewer canvases.
    enum UiSlot : size_t { kHudCanvas = 0, kMarkerCanvas = 1 };
    std::vector<Ref<SceneObject>> playerUI;     // by UiSlot
    std::vector<Ref<SceneObject>> playerTools;  // pick-up points by ImplementSlot()
    Ref<SceneObject> Elemental;
    Ref<SceneObject> currentEnemy;
    std::vector<Ref<SceneObject>> EnemyObjects;
    std::vector<Level_Objects> env_Objects;
    Ref<SceneObject> hitpoint_Canvas;
    // True once a banner sequence has run to its end, and false again as soon as the next one
    // starts.
    bool UI_updated = false;
    UI_Banner ObjBanner;
    UI_Banner TutorialBanner;
    int index = 0;
    Ref<SceneObject> FadeImg;
    std::vector<Ref<GuideArrow>> directionalArrow;
    Ref<UiSounds> audio;
    Ref<TimeManager> _timeManager;
    Ref<MobileControlsUI> playerMobileControls;

    static void RegisterMessages(MessageTable& t);
    void Awake() override;

    // Returns at once; the level manager hears of the result one second later. A completed level
    // reports its goal as met before that second begins.
    void LevelEnd(int Score, bool complete, int failScenerio);
    void CycleVehicles(int _vehicle);
    void CycleVehicles();
    void ActivateMachine();
    // Pass null for a stage to leave it out. The strings need to live only for the duration of the
    // call.
    void ShowUI_Banners(const std::string* obj, const std::string* tutorial, const std::string* message);
    void ShowObjective_Banner(const std::string& str);
    void ShowTutorial_Banner(const std::string& str);
    void FadeIn();
    void FadeOut();
    void FadeInOut();
    void UpdateDirectionalArrow(Transform* target);
    void DisableDirectionalArrow();
    void Load_level(int level);
    void Next();
    void ShowPromoInterstitial();
    void Add_Kill(EnemyType enemyType);
    void ShowDamageOnCanvas(int damage, Vec3 hitpoint);

    // The marker template prepared under the marker canvas (nothing in the game prepares it).
    void PrepareHitpointCanvas();
    // The handle stays set after a sequence finishes, so the count of running coroutines is asked
    // as well.
    bool bannerSequenceRunning() const { return static_cast<bool>(bannerRoutine_) && runningCoroutines() > 0; }

private:
    static inline Ref<GameManager> _instance;
    Routine LevelEndRoutine(int Score, bool complete, int failScenerio);
    // Takes its texts by value so that they live in the coroutine itself across its waits.
    Routine Show_UI_Banners_Co(std::optional<std::string> obj, std::optional<std::string> tutorial,
                               std::optional<std::string> message, float delay);
    void ResetCamera();

    // The switched-off copy that markers are cloned from, made out of hitpoint_Canvas.
    Ref<SceneObject> _hitpoint_Canvas;
    Ref<Animator> fadeAnim;
    // The latest banner sequence, kept so that a new one can stop it.
    RoutineHandle bannerRoutine_;
};

}  // namespace hm
