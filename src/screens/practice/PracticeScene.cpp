/*
 * Builds the practice scene by describing it in a PlayKind and passing that to the shared
 * BuildPlayScene. The environment function travels as a field of the PlayKind, so the shared
 * builder can supply the scene, the level world and the crop looks it takes.
 */
#include "screens/practice/PracticeScene.h"

#include <algorithm>

#include "core/SceneNames.h"
#include "loaders/LevelData.h"
#include "screens/play/GameScene.h"
#include "screens/play/LevelContent.h"

namespace hm::content {

namespace {

constexpr const char* kPracticeMission =
    "Practice farm: every implement waits in the yard and every field in its own state. Drive, hitch, work; "
    "leave through the pause menu";

// Free driving: no route to follow, one environment.
void buildPracticeEnvironment(Scene& s, const LevelWorld& w, const CropLooks& looks) {
    SceneObject* levels = s.CreateObject("Levels");
    SceneObject* env = s.CreateObject("Practice Farm", &levels->transform());
    // The one environment stands at whatever level index the farm was opened with.
    const int at = std::clamp(GameManager::levels, 0, LevelData::kLevels - 1);
    // Index + 1 entries make back() the one at that index: for index 3 there are four, with 0 to 2
    // left blank as padding.
    w.gm->env_Objects.assign(static_cast<size_t>(at) + 1, {});
    w.gm->env_Objects.back().EnvObject = env;
    w.gm->env_Objects.back().levelTime = LevelData::practice().timeLimit;
    FillEnvironment(s, w, looks, LevelData::practice(), env);
}

}  // namespace

void BuildPracticeScene(Scene& s) {
    PlayKind kind;
    kind.practice = true;
    kind.mission = kPracticeMission;
    kind.restartScene = scenes::Practice;
    kind.environment = buildPracticeEnvironment;
    BuildPlayScene(s, kind);
}

}  // namespace hm::content
