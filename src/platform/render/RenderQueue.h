#pragma once
// What one camera draws this frame, grouped into batches. Renderers that share a mesh, a
// sub-mesh and an instancing material collapse into one batch whose instances (model matrix
// and tint) lie side by side, so a field of thousands of plants is one instanced draw. This
// part knows nothing of GL: the backend turns each batch into one draw call.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace hm {

class Renderer;
class RenderWorld;
class SkinnedMeshRenderer;

struct InstanceData {
    Mat4 model{1.0f};
    Color tint;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    const SkinnedMeshRenderer* skinned = nullptr;  // drawn alone, bones from the renderer
    bool receiveShadows = true;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    float distance = 0.0f;  // from the camera (an instanced batch's nearest), for sorting
};

// Six planes (ax + by + cz + d >= 0 inside) of a view-projection matrix.
struct Frustum {
    std::array<Vec4, 6> planes{};
    static Frustum FromMatrix(const Mat4& viewProjection);
    bool Intersects(const Bounds& worldBox) const;
};

struct RenderQueue {
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> opaque;       // opaque, then cut-out, each near to far
    std::vector<DrawBatch> transparent;  // far to near
    std::vector<Renderer*> visible;
    void clear();
};

enum class QueuePass { Camera, ShadowCasters };

// Fills `out` with the renderers of `world` inside `frustum`. The shadow pass takes only
// shadow casters and no transparent ones.
// Renderers whose bounds are smaller than `minSize` on every axis are left out (a shadow map
// whose texels are larger than them would not show them).
void BuildRenderQueue(const RenderWorld& world, const Frustum& frustum, const Vec3& cameraPosition, QueuePass pass,
                      RenderQueue& out, float minSize = 0.0f);

}  // namespace hm
