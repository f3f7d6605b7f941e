#include "content/Scenes.h"

#include "content/FrontendScenes.h"
#include "content/GameScene.h"
#include "content/SaveNoticeUi.h"
#include "content/UiKit.h"
#include "platform/ui/Sprites.h"

#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace hm::content {

namespace {

// Stands in for a front-end scene until it is built: moves on to the next scene after a pause.
class SceneAdvance : public Behaviour {
    HM_COMPONENT(SceneAdvance, Behaviour)
public:
    std::string next;
    float seconds = 2.0f;
    void Start() override {
        if (!next.empty()) StartCoroutine(Advance());
    }
    Routine Advance() {
        co_await WaitRealSeconds{seconds};
        SceneManager::LoadScene(next);
    }
};

// A scene still to be built is a title card (that moves on by itself when it has a next one).
void placeholder(Scene& scene, const std::string& next) {
    Time::setTimeScale(1.0f);
    SceneObject* root = scene.CreateObject(scene.name() + "Root");
    auto* adv = root->AddComponent<SceneAdvance>();
    adv->next = next;
    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    SceneObject* bg = ui::MakeFill(scene, &canvas->transform(), "Background");
    auto* img = bg->AddComponent<Image>();
    img->sprite = Sprites::Get("gradient");
    img->color = Color::Hex(0x2e6b3f);
    ui::MakeLabel(scene, &canvas->transform(), "Title", "HARROWMERE", 96, ui::palette::gold, ui::Center, {0, 60},
                  {1000, 130}, TextAnchor::MiddleCenter, true)
        ->shadow = true;
    ui::MakeLabel(scene, &canvas->transform(), "Subtitle", next.empty() ? scene.name() : "Getting the farm ready...", 34,
                  ui::palette::paper, ui::Center, {0, -40}, {900, 60}, TextAnchor::MiddleCenter, true);
}

}  // namespace

const std::vector<std::string>& SceneNames() {
    // These strings must match the names registered below letter for letter, spacing included. The
    // list is static, so the returned reference stays valid.
    static const std::vector<std::string> names = {"Splash", "MainMenu", "VehicalSelection", "Level Selection",
                                                   "Game", "Gameplay_city"};
    return names;
}

void RegisterScenes() {
    SceneManager::ClearRegistry();
    SceneManager::Register("Splash", [](Scene& s) { BuildSplashScene(s); });
    SceneManager::Register("MainMenu", [](Scene& s) { BuildMainMenuScene(s); });
    SceneManager::Register("VehicalSelection", [](Scene& s) { BuildGarageScene(s); });
    SceneManager::Register("Level Selection", [](Scene& s) { BuildLevelSelectionScene(s); });
    SceneManager::Register("Game", [](Scene& s) { BuildGameScene(s); });
    SceneManager::Register("Gameplay_city", [](Scene& s) { placeholder(s, ""); });
    // Every scene carries the notice that progress is not being saved.
    SceneManager::SetOnSceneActivated([](Scene& s) { AddSaveNotice(s); });
}

}  // namespace hm::content
