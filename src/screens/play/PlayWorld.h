#pragma once
// The play scene's farm: the ground with its colliders, the yard and its buildings, the roads,
// the trees and the town, under the sun.
#include "platform/scene/Scene.h"

namespace hm::content {

void BuildPlayWorld(Scene& s);

}  // namespace hm::content
