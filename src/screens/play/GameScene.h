#pragma once
#include "platform/scene/Scene.h"

namespace hm::content {

// The play scene: the farm world, the three vehicles, the camera rig, the session hub
// (game manager, level manager, HUD, audio) and every panel of a level.
void BuildGameScene(Scene& s);

// "Gameplay_city", the practice farm: the same world and hub with one environment whose script
// never ends it, every implement in the yard and a field in each crop state.
void BuildPracticeScene(Scene& s);

}  // namespace hm::content
