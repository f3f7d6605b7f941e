#pragma once
// Builds what level data describes: route groups of waypoints on the vehicles, and one
// environment object per level with its fields, zones, markers and level script.
#include "assets/Crops.h"
#include "assets/Vehicles.h"
#include "core/GameManager.h"

namespace hm::content {

struct LevelInfo;

struct LevelWorld {
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    SceneObject* wheatHarvester = nullptr;
    SceneObject* cornHarvester = nullptr;
};

// Route guidance on the tractor and the wheat harvester, with the guide arrow.
void BuildRoutes(Scene& s, const LevelWorld& w);

// The 22 environments; only the chosen level's is active once the game manager wakes.
void BuildLevelEnvironments(Scene& s, const LevelWorld& w, const CropLooks& looks);

// One level's fields, zones, markers and script under `env`.
void FillEnvironment(Scene& s, const LevelWorld& w, const CropLooks& looks, const LevelInfo& level, SceneObject* env);

}  // namespace hm::content
