/*
 * Draws nothing: each call zeroes the frame's stats, and a scene without a RenderWorld reports
 * zero cameras.
 */
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/Scene.h"

namespace hm {

void NullRenderer::Render(Scene& scene) {
    stats_ = RenderStats{};
    if (auto* w = scene.findSystem<RenderWorld>()) stats_.cameras = static_cast<int>(w->cameras().size());
}

}  // namespace hm
