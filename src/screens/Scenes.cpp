#include "screens/Scenes.h"

#include "screens/FrontendScenes.h"
#include "screens/play/GameScene.h"
#include "uikit/SaveNoticeUi.h"

#include "platform/scene/SceneManager.h"

namespace hm::content {

const std::vector<std::string>& SceneNames() {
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
    SceneManager::Register("Gameplay_city", [](Scene& s) { BuildPracticeScene(s); });
    // Every scene carries the notice that progress is not being saved.
    SceneManager::SetOnSceneActivated([](Scene& s) { AddSaveNotice(s); });
}

}  // namespace hm::content
