#pragma once
#include "platform/scene/Scene.h"

namespace hm::content {

// Puts the save notice (a strip over everything else, at the bottom of the screen, clear of the counters) into a scene.
void AddSaveNotice(Scene& scene);

}  // namespace hm::content
