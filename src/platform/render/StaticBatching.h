#pragma once
// Scenery that never moves, merged ahead of play: the mesh renderers under a root that share a
// material and lie in one square cell of the ground become one mesh in world space, so a yard
// of fences, bales and buildings or a ring of trees costs a few draws instead of one each. The
// cells keep culling useful; things larger than a cell stay as they are. The originals keep
// their objects (names, colliders) but their renderers are switched off.
#include "platform/scene/Scene.h"

namespace hm {

struct StaticBatchResult {
    int merged = 0;   // renderers switched off
    int batches = 0;  // renderers made
};

StaticBatchResult CombineStaticRenderers(Scene& scene, Transform& root, float cellSize = 60.0f);

}  // namespace hm
