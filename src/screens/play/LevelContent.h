#pragma once
// Builds what level data describes: route groups of waypoints on the vehicles, and one
// environment object per level with its fields, zones, markers and level script.
#include "assets/Crops.h"
#include "assets/Vehicles.h"
#include "core/GameManager.h"

namespace hm::content {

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

// The practice farm's one environment, shown whatever level index is chosen.
void BuildPracticeEnvironment(Scene& s, const LevelWorld& w, const CropLooks& looks);

}  // namespace hm::content
