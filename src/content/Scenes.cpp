#include "content/Scenes.h"

#include "content/GameScene.h"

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

void placeholder(Scene& scene, const std::string& next) {
    Time::setTimeScale(1.0f);
    SceneObject* root = scene.CreateObject(scene.name() + "Root");
    auto* adv = root->AddComponent<SceneAdvance>();
    adv->next = next;
}

}  // namespace

const std::vector<std::string>& SceneNames() {
    static const std::vector<std::string> names = {"Splash", "MainMenu", "VehicalSelection", "Level Selection",
                                                   "Game", "Gameplay_city"};
    return names;
}

void RegisterScenes() {
    SceneManager::ClearRegistry();
    SceneManager::Register("Splash", [](Scene& s) { placeholder(s, "MainMenu"); });
    SceneManager::Register("MainMenu", [](Scene& s) { placeholder(s, "VehicalSelection"); });
    SceneManager::Register("VehicalSelection", [](Scene& s) { placeholder(s, "Level Selection"); });
    SceneManager::Register("Level Selection", [](Scene& s) { placeholder(s, "Game"); });
    SceneManager::Register("Game", [](Scene& s) { BuildGameScene(s); });
    SceneManager::Register("Gameplay_city", [](Scene& s) { placeholder(s, ""); });
}

}  // namespace hm::content
