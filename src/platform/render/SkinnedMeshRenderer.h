#pragma once
// A mesh bent by bones: each vertex follows up to four bone transforms of the scene (the
// mesh's bind poses say where the bones were when it was modelled). Skinning runs on the GPU.
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/Object.h"

namespace hm {

class SkinnedMeshRenderer : public Renderer {
    HM_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    static constexpr int kMaxBones = 48;

    MeshPtr sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    const Mesh* drawMesh() const override { return sharedMesh.get(); }
    // World matrix per bone (bone world x bind pose); a missing bone uses the renderer's own
    // transform. False when the mesh is not skinned (then it draws like a MeshRenderer).
    bool BoneMatrices(std::vector<Mat4>& out) const;
    Bounds worldBounds() const override;
};

}  // namespace hm
