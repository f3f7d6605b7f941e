#pragma once
#include "platform/scene/Scene.h"

namespace hm::content {

// The play scene: the farm world, the three vehicles, the camera rig, the session hub
// (game manager, level manager, HUD, audio) and every panel of a level.
void BuildGameScene(Scene& s);

}  // namespace hm::content
