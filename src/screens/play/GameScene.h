#pragma once
#include "platform/scene/Scene.h"

namespace hm::content {

struct CropLooks;
struct LevelWorld;

// What sets a play scene apart from a campaign level's: the practice farm passes its own.
struct PlayKind {
    bool practice = false;           // the harvesters parked for free driving, no level number
    const char* mission = nullptr;   // the mission text, when not the level's
    const char* restartScene = nullptr;  // what Restart loads, when not the level again
    // Builds the one environment instead of the routes and the 22 levels' environments.
    void (*environment)(Scene&, const LevelWorld&, const CropLooks&) = nullptr;
};

// The play scene: the farm world, the three vehicles, the camera rig, the session hub
// (game manager, level manager, HUD, audio) and every panel of a level.
void BuildPlayScene(Scene& s, const PlayKind& kind);

// "Game": the play scene of the level chosen in GameManager::levels.
void BuildGameScene(Scene& s);

}  // namespace hm::content
