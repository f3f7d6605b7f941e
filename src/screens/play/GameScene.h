#pragma once
#include <string>

#include "platform/scene/Scene.h"

namespace hm::content {

struct CropLooks;
struct LevelWorld;
struct LevelInfo;

// Where a harvester the level does not drive stands: outside the yard's west fence, facing
// along it, clear of every way out of the yard.
inline constexpr Vec3 kWheatParked{-51.0f, 0.15f, -4.0f};
inline constexpr Vec3 kCornParked{-51.0f, 0.15f, -22.0f};
inline constexpr float kParkedYaw = 0.0f;
// Whether the level's script sends the player to `vehicle` ("@wheatHarvester", "@cornHarvester").
bool Drives(const LevelInfo* level, const std::string& vehicle);

// What sets a play scene apart from a campaign level's: the practice farm passes its own.
struct PlayKind {
    bool practice = false;           // the harvesters parked for free driving, no level number
    const char* mission = nullptr;   // the mission text, when not the level's
    const char* restartScene = nullptr;  // what Restart loads, when not the level again
    // Builds the one environment instead of the routes and the 22 levels' environments.
    void (*environment)(Scene&, const LevelWorld&, const CropLooks&) = nullptr;
};

// The play camera rig ("Main Camera"): the lens, the follow camera and the camera controller
// as a level sets them, and the listener.
SceneObject* BuildPlayCamera(Scene& s);

// The play scene: the farm world, the three vehicles, the camera rig, the session hub
// (game manager, level manager, HUD, audio) and every panel of a level.
void BuildPlayScene(Scene& s, const PlayKind& kind);

// "Game": the play scene of the level chosen in GameManager::levels.
void BuildGameScene(Scene& s);

}  // namespace hm::content
