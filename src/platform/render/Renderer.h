#pragma once
// What draws a mesh: the base of MeshRenderer and SkinnedMeshRenderer. It holds the materials
// (one per sub-mesh). `sharedMaterial` is the material as the scene gave it, shared with other
// renderers; `material()` gives this renderer its own copy on first use and returns it.
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace hm {

class Renderer : public Behaviour {
    HM_COMPONENT_TYPE(Renderer, Behaviour)
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    MaterialPtr sharedMaterial() const { return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0]; }
    void setSharedMaterial(MaterialPtr m);
    const std::vector<MaterialPtr>& sharedMaterials() const { return sharedMaterials_; }
    void setSharedMaterials(std::vector<MaterialPtr> list);
    // This renderer's own instance of material 0 (made from the shared one on first use).
    MaterialPtr material();
    // Same as setting the shared material: the renderer uses `m` as given.
    void setMaterial(MaterialPtr m) { setSharedMaterial(std::move(m)); }
    // Instances of every slot.
    std::vector<MaterialPtr> materials();

    // Multiplies the material colour for this renderer only; drawn per instance, so it does not
    // split an instanced batch.
    Color tint = Color::white();
    bool castShadows = true;
    // Not drawn past this many metres from the camera (scaled by the quality's detail
    // distance); 0 draws it at any distance. Small things in great numbers (crops) set it.
    float drawDistance = 0.0f;
    // Past this many metres from the camera (scaled like drawDistance) `farMesh`, a coarser
    // shape of the same thing, is drawn instead; 0 or no far mesh keeps the full one.
    float farDistance = 0.0f;
    MeshPtr farMesh;
    bool receiveShadows = true;

    virtual const Mesh* drawMesh() const = 0;
    virtual Bounds worldBounds() const;
    // Set by the renderer backend: drawn by some camera in the last frame.
    bool isVisible() const { return visible_; }
    void markVisible(bool v) { visible_ = v; }

    void OnEnable() override;
    void OnDisable() override;
    // The scene dump names the material in slot 0.
    void DumpFields(nlohmann::json& out) const override;

private:
    std::vector<MaterialPtr> sharedMaterials_;
    std::vector<bool> ownInstance_;
    bool visible_ = false;
};

class MeshRenderer : public Renderer {
    HM_COMPONENT(MeshRenderer, Renderer)
public:
    MeshPtr mesh;
    const Mesh* drawMesh() const override { return mesh.get(); }
};

}  // namespace hm
