#pragma once
#include "platform/scene/Scene.h"

namespace hm::content {

// "Gameplay_city", the practice farm: the play scene's world and hub with one environment whose
// script never ends it, every implement in the yard and a field in each crop state.
void BuildPracticeScene(Scene& s);

}  // namespace hm::content
