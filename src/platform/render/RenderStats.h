#pragma once
// What the last frame cost the renderer.
#include <cstdint>

namespace hm {

struct RenderStats {
    int drawCalls = 0;        // every glDraw* of the frame, all passes
    int sceneDrawCalls = 0;   // the cameras' opaque and transparent meshes
    int shadowDrawCalls = 0;
    int particleDrawCalls = 0;
    int uiDrawCalls = 0;
    int batches = 0;          // opaque + transparent batches of the cameras
    std::int64_t instances = 0;
    std::int64_t triangles = 0;
    int visibleRenderers = 0;
    int cameras = 0;
    // The targets the frame was drawn with (the quality level's settings).
    int viewWidth = 0, viewHeight = 0;  // the 3D view, after render scale
    int msaaSamples = 0;
    int shadowMapSize = 0;
};

}  // namespace hm
