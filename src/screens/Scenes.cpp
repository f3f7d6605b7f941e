/*
 * Holds the scene table, answers lookups on it and hands each builder to SceneManager under its
 * name. The table is constexpr with static storage, so the span and the entry pointers given out
 * stay valid for the whole run.
 */
#include "screens/Scenes.h"

#include "core/SceneNames.h"
#include "platform/scene/SceneManager.h"
#include "screens/FrontendScenes.h"
#include "screens/play/GameScene.h"
#include "screens/practice/PracticeScene.h"
#include "uikit/SaveNoticeUi.h"

namespace hm::content {

namespace {
constexpr SceneEntry kScenes[] = {
    {scenes::Splash, BuildSplashScene, false},
    {scenes::MainMenu, BuildMainMenuScene, false},
    {scenes::Garage, BuildGarageScene, false},
    {scenes::LevelSelection, BuildLevelSelectionScene, false},
    {scenes::Game, BuildGameScene, true},
    {scenes::Practice, BuildPracticeScene, true},
};
}  // namespace

std::span<const SceneEntry> SceneTable() { return kScenes; }

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const SceneEntry& e : kScenes) names.emplace_back(e.name);
    return names;
}

// Matches the whole name, case included; an unknown name gives null, so callers must check before
// using the entry.
const SceneEntry* FindScene(std::string_view name) {
    for (const SceneEntry& e : kScenes)
        if (name == e.name) return &e;
    return nullptr;
}

void RegisterScenes() {
    // Clearing first lets a repeated call start again from this table alone.
    SceneManager::ClearRegistry();
    for (const SceneEntry& e : kScenes) SceneManager::Register(e.name, e.build);
    // Every scene carries the notice that progress is not being saved.
    SceneManager::SetOnSceneActivated([](Scene& s) { AddSaveNotice(s); });
}

}  // namespace hm::content
