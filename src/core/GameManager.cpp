/*
 * Carries the play scene's flow on two static numbers, levels and vehicle, that outlast a scene
 * load. Choosing a level only stores its number and loads a scene; Awake in the new scene reads
 * it, shows the matching environment and hands vehicle 0 the camera and the controls. Banner
 * sequences and the pause before the end panel run as coroutines, so their callers return at once.
 * The banner coroutine and ShowUI_Banners share the banner objects, UI_updated and one routine
 * handle.
 */
#include "core/GameManager.h"

#include <spdlog/spdlog.h>

#include "core/LeveLManager.h"
#include "platform/camera/VehicleFollowCamera.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "core/SceneNames.h"

namespace hm {

// Searches the scene only while the cached Ref tests empty; the result is null when no manager is
// found, so callers test it.
GameManager* GameManager::instance() {
    if (!_instance) _instance = FindObjectOfType<GameManager>();
    return _instance.get();
}

void GameManager::RegisterMessages(MessageTable& t) {
    // The cast picks the overload without arguments; the bare name would be ambiguous between the
    // two.
    t.add("CycleVehicles", static_cast<void (GameManager::*)()>(&GameManager::CycleVehicles));
    t.add("ActivateMachine", &GameManager::ActivateMachine);
    t.add("FadeIn", &GameManager::FadeIn);
    t.add("FadeOut", &GameManager::FadeOut);
    t.add("FadeInOut", &GameManager::FadeInOut);
    t.add("DisableDirectionalArrow", &GameManager::DisableDirectionalArrow);
    t.add("Load_level", &GameManager::Load_level);
    t.add("Next", &GameManager::Next);
    t.add("ShowPromoInterstitial", &GameManager::ShowPromoInterstitial);
    t.add("ShowObjective_Banner", &GameManager::ShowObjective_Banner);
    t.add("ShowTutorial_Banner", &GameManager::ShowTutorial_Banner);
}

void GameManager::Awake() {
    // Static, so it would otherwise still hold the vehicle driven in the previous scene.
    vehicle = 0;
    time = 0.0f;
    if (!playerVehicles.empty() && playerVehicles[0]) {
        playerVehicles[0]->SetActive(true);
        player = playerVehicles[0].get();
    }
    // At most one environment stays on: the one whose index equals levels. A number past the end
    // of the list switches them all off.
    for (size_t i = 0; i < env_Objects.size(); ++i)
        if (SceneObject* env = env_Objects[i].EnvObject.get()) env->SetActive(static_cast<int>(i) == levels);
    if (SceneObject* cam = playerCamera.get()) {
        // The camera may sit on the object itself or on a child; ShowDamageOnCanvas needs the one
        // found here to place its markers.
        Camera* c = cam->GetComponent<Camera>();
        if (!c) c = cam->GetComponentInChildren<Camera>(true);
        _playerCamera = c;
    }
    // Runs after vehicle has been reset, so control and the follow camera start on vehicle 0.
    CycleVehicles(vehicle);
    // levels counts from 0 and the event text from 1: levels 0 reports "Level 1 Loaded".
    Analytics::CustomEvent("Level " + std::to_string(levels + 1) + " Loaded");
}

void GameManager::LevelEnd(int Score, bool complete, int failScenerio) {
    // Met in time is won: the second before the end panel is not on the clock.
    if (complete)
        if (LeveLManager* lm = LeveLManager::instance()) lm->GoalMet();
    StartCoroutine(LevelEndRoutine(Score, complete, failScenerio));
}

// Asks for the level manager after the wait rather than before it, since the one seen at the start
// may be gone a second later.
Routine GameManager::LevelEndRoutine(int Score, bool complete, int failScenerio) {
    co_await WaitSeconds{1.0f};
    if (LeveLManager* lm = LeveLManager::instance()) lm->LevelCompleted(Score, complete, failScenerio);
}

// Hands over control, not visibility: canControl ends up true on the chosen index and false on the
// others, and PlayerDriver writes input only where it is true. An out-of-range number is stored
// before it is refused, so code that indexes with vehicle checks the range itself.
void GameManager::CycleVehicles(int _vehicle) {
    vehicle = _vehicle;
    if (vehicle < 0 || vehicle >= static_cast<int>(playerVehicles.size())) {
        spdlog::error("GameManager.CycleVehicles: no vehicle {}", vehicle);
        return;
    }
    SceneObject* driven = playerVehicles[static_cast<size_t>(vehicle)].get();
    SceneObject* cam = playerCamera.get();
    // The follow camera may be on the camera's own object or on one above it.
    auto* follow = cam ? cam->GetComponentInParent<VehicleFollowCamera>(true) : nullptr;
    if (!follow) {
        spdlog::error("GameManager.CycleVehicles: no vehicle follow camera on the player camera");
        return;
    }
    follow->Follow(driven);
    for (size_t i = 0; i < playerVehicles.size(); ++i) {
        SceneObject* v = playerVehicles[i].get();
        auto* car = v ? v->GetComponent<VehicleController>() : nullptr;
        if (!car) {
            spdlog::error("GameManager.CycleVehicles: vehicle {} has no vehicle controller", i);
            return;
        }
        car->canControl = static_cast<int>(i) == vehicle;
    }
}

void GameManager::CycleVehicles() {
    const int n = static_cast<int>(playerVehicles.size());
    if (n == 0) return;
    // Steps to the next vehicle and wraps round: with three vehicles, 2 becomes 3 and then 0.
    vehicle += 1;
    if (vehicle >= n) vehicle -= n;
    for (int i = 0; i < n; ++i)
        if (SceneObject* v = playerVehicles[static_cast<size_t>(i)].get()) v->SetActive(i == vehicle);
}

// Knows nothing of the implement: it passes a message by name to the driven vehicle, whose own
// components decide what switching means. The F key arrives here through
// KeyShortcuts::SwitchMachine.
void GameManager::ActivateMachine() {
    if (vehicle < 0 || vehicle >= static_cast<int>(playerVehicles.size()) || !playerVehicles[static_cast<size_t>(vehicle)])
        return;
    playerVehicles[static_cast<size_t>(vehicle)]->SendMessage("ChangeMachineStatus");
}

// A null pointer leaves that stage out. The new sequence replaces one still running.
void GameManager::ShowUI_Banners(const std::string* obj, const std::string* tutorial, const std::string* message) {
    // True only when the previous sequence ran to its end, so the first call and one that
    // interrupts a sequence make no sound.
    if (UI_updated)
        if (UiSounds* a = audio.get()) a->PlayButtonSound("TaskComplete");
    UI_updated = false;
    // Must stop before the banners are hidden: a routine left running would go on typing and
    // switch them back on beneath the new sequence.
    if (bannerRoutine_) StopCoroutine(bannerRoutine_);
    bannerRoutine_ = {};
    if (ObjBanner.banner) ObjBanner.banner->SetActive(false);
    if (TutorialBanner.banner) TutorialBanner.banner->SetActive(false);
    auto opt = [](const std::string* s) { return s ? std::optional<std::string>(*s) : std::nullopt; };
    // The texts are copied into optionals because the routine outlives this call, and the caller's
    // strings may be gone by its next step.
    bannerRoutine_ = StartCoroutine(Show_UI_Banners_Co(opt(obj), opt(tutorial), opt(message), 3.0f));
}

// Runs up to three stages in order: types the objective with the HUD off, shows the tutorial with
// the HUD on, then clears both banners.
Routine GameManager::Show_UI_Banners_Co(std::optional<std::string> obj, std::optional<std::string> tutorial,
                                        std::optional<std::string> message, float delay) {
    auto ui0 = [this]() -> SceneObject* { return playerUI.size() <= kHudCanvas ? nullptr : playerUI[kHudCanvas].get(); };
    if (obj) {
        if (SceneObject* hud = ui0()) hud->SetActive(false);
        SceneObject* banner = ObjBanner.banner.get();
        if (!banner) co_return;
        auto* ob = banner->GetComponent<TimedBanner>();
        if (!ob) co_return;
        // Set while the banner is still off, so whatever runs on activation already sees it.
        ob->timerDisable = false;
        banner->SetActive(true);
        if (!ObjBanner.msg) co_return;
        ObjBanner.msg->text = "";
        // Letter by letter: a letter may take several bytes.
        for (size_t i = 0; i < obj->size();) {
            // NextCodepoint moves i past one whole letter: for a two-byte letter at 0, i becomes 2
            // and both bytes are appended together. Appending single bytes would show broken text
            // in between.
            const size_t from = i;
            NextCodepoint(*obj, i);
            // Tested again for each letter, since the text object can disappear during the wait.
            if (!ObjBanner.msg) co_return;
            ObjBanner.msg->text += obj->substr(from, i - from);
            if (UiSounds* a = audio.get()) a->PlayButtonSound("Typing");
            co_await WaitSeconds{0.09f};
        }
        // With a delay of 3, ten letters take 0.9 s to type, then the banner stays 3 s before a
        // tutorial, or 2 s when only a message follows.
        if (tutorial)
            co_await WaitSeconds{delay};
        else if (message)
            co_await WaitSeconds{delay - 1.0f};
    }
    if (tutorial) {
        if (SceneObject* hud = ui0()) hud->SetActive(true);
        if (ObjBanner.banner) ObjBanner.banner->SetActive(false);
        ShowTutorial_Banner(*tutorial);
        if (message) co_await WaitSeconds{delay - 1.0f};
    }
    if (message) {
        if (SceneObject* hud = ui0()) hud->SetActive(true);
        if (ObjBanner.banner) ObjBanner.banner->SetActive(false);
        if (TutorialBanner.banner) TutorialBanner.banner->SetActive(false);
    }
    // Reached only at the natural end; it arms the completion sound for the next ShowUI_Banners.
    UI_updated = true;
}

void GameManager::ShowObjective_Banner(const std::string& str) {
    if (!ObjBanner.msg) return;
    ObjBanner.msg->text = str;
    if (ObjBanner.banner) ObjBanner.banner->SetActive(true);
}

void GameManager::ShowTutorial_Banner(const std::string& str) {
    if (!TutorialBanner.msg) return;
    TutorialBanner.msg->text = str;
    if (TutorialBanner.banner) TutorialBanner.banner->SetActive(true);
}

// Null for an empty Ref or an object without a fader, which turns the three fades below into
// no-ops.
static ScreenFader* faderOf(const Ref<SceneObject>& img) {
    return img ? img->GetComponent<ScreenFader>() : nullptr;
}

void GameManager::FadeIn() {
    if (ScreenFader* f = faderOf(FadeImg)) f->StartFadeIn();
}
void GameManager::FadeOut() {
    if (ScreenFader* f = faderOf(FadeImg)) f->StartFadeOut();
}
void GameManager::FadeInOut() {
    if (ScreenFader* f = faderOf(FadeImg)) f->StartFadeIn_Out();
}

void GameManager::UpdateDirectionalArrow(Transform* target) {
    for (auto& a : directionalArrow)
        if (GuideArrow* arrow = a.get()) arrow->UpdateTarget(target);
}

void GameManager::DisableDirectionalArrow() {
    for (auto& a : directionalArrow)
        if (GuideArrow* arrow = a.get()) {
            arrow->gameObject().SetActive(true);
            arrow->gameObject().SetActive(false);
        }
}

void GameManager::Load_level(int level) {
    // Stored before the load, because Awake in the loaded scene reads it to pick the environment.
    levels = level;
    SceneManager::LoadScene(scenes::Practice);
}

void GameManager::Next() {
    // Steps through 0 to 4 and starts over: 3 gives 4, and 4 gives 0.
    levels = levels + 1 > 4 ? 0 : levels + 1;
    SceneManager::LoadScene(scenes::Game);
}

void GameManager::ShowPromoInterstitial() { AdService::instance().ShowInterstitial(); }

// Several types share a counter: both warship types count as ships, and cannons count as tanks. A
// transport counts nowhere.
void GameManager::Add_Kill(EnemyType t) {
    switch (t) {
        case EnemyType::BattleShip:
        case EnemyType::Crusier: ++ShipsDestroyed; break;
        case EnemyType::Tank:
        case EnemyType::Cannons: ++TanksDestroyed; break;
        case EnemyType::AircraftCarrier: ++AircraftCarrierDestroyed; break;
        case EnemyType::OilTankers: ++OilTankersDestroyed; break;
        case EnemyType::Transport: break;
    }
}

void GameManager::PrepareHitpointCanvas() {
    if (!hitpoint_Canvas || playerUI.size() <= kMarkerCanvas || !playerUI[kMarkerCanvas]) return;
    SceneObject* copy = scene().Instantiate(*hitpoint_Canvas, &playerUI[kMarkerCanvas]->transform());
    copy->SetActive(false);
    _hitpoint_Canvas = copy;
}

// Does nothing until PrepareHitpointCanvas has made the template. Each hit gets its own copy,
// placed at the screen point of the world position.
void GameManager::ShowDamageOnCanvas(int damage, Vec3 hitpoint) {
    SceneObject* tmpl = _hitpoint_Canvas.get();
    Camera* cam = _playerCamera.get();
    if (!tmpl || !cam || playerUI.size() <= kMarkerCanvas || !playerUI[kMarkerCanvas]) return;
    const Vec3 screen = cam->WorldToScreenPoint(hitpoint);
    SceneObject* marker =
        scene().Instantiate(*tmpl, screen, tmpl->transform().rotation(), &playerUI[kMarkerCanvas]->transform());
    // The template is kept switched off, so its copy is switched on before it is told the damage.
    marker->SetActive(true);
    marker->SendMessage("Show", damage);
}

void GameManager::ResetCamera() {
    if (SceneObject* cam = playerCamera.get())
        if (auto* cc = cam->GetComponent<CameraRig>()) cc->ResetCamToForward();
}

}  // namespace hm
