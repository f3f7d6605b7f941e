/*
 * Manages a renderer's materials, its world bounds and its registration with the scene's
 * RenderWorld. ownInstance_ runs parallel to sharedMaterials_ and marks the slots already cloned
 * for this renderer, so both must be resized together. The skinned variant derives its bounds from
 * the same bone matrices that BoneMatrices gives to callers.
 */
#include "platform/render/Renderer.h"

#include <nlohmann/json.hpp>

#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace hm {

// The flags start false, so the new renderer's material() makes a clone and does not edit the one
// it took from the source.
Renderer::Renderer(const Renderer& o)
    : Behaviour(o),
      tint(o.tint),
      castShadows(o.castShadows),
      drawDistance(o.drawDistance),
      farDistance(o.farDistance),
      farMesh(o.farMesh),
      receiveShadows(o.receiveShadows),
      sharedMaterials_(o.sharedMaterials_),
      ownInstance_(o.sharedMaterials_.size(), false) {}

void Renderer::setSharedMaterial(MaterialPtr m) {
    if (sharedMaterials_.empty()) {
        sharedMaterials_.push_back(std::move(m));
        ownInstance_.push_back(false);
    } else {
        sharedMaterials_[0] = std::move(m);
        ownInstance_[0] = false;
    }
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> list) {
    sharedMaterials_ = std::move(list);
    ownInstance_.assign(sharedMaterials_.size(), false);
}

// The first call replaces a shared "Wood" with a copy named "Wood (Instance)", and later calls
// return that copy until the slot is set again. An empty list or a null slot gets a default
// material.
MaterialPtr Renderer::material() {
    if (sharedMaterials_.empty()) setSharedMaterial(std::make_shared<Material>());
    if (!ownInstance_[0]) {
        auto copy = sharedMaterials_[0] ? std::make_shared<Material>(*sharedMaterials_[0]) : std::make_shared<Material>();
        copy->name += " (Instance)";
        sharedMaterials_[0] = std::move(copy);
        ownInstance_[0] = true;
    }
    return sharedMaterials_[0];
}

// Unlike material(), this leaves an empty list empty.
std::vector<MaterialPtr> Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials_.size(); ++i)
        if (!ownInstance_[i]) {
            auto copy = sharedMaterials_[i] ? std::make_shared<Material>(*sharedMaterials_[i]) : std::make_shared<Material>();
            copy->name += " (Instance)";
            sharedMaterials_[i] = std::move(copy);
            ownInstance_[i] = true;
        }
    return sharedMaterials_;
}

Bounds Renderer::worldBounds() const {
    const Mesh* m = drawMesh();
    if (!m) return {};
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

void Renderer::DumpFields(nlohmann::json& out) const {
    Behaviour::DumpFields(out);
    const MaterialPtr m = sharedMaterial();
    out["material"] = m ? nlohmann::json(m->name) : nlohmann::json(nullptr);
}

void Renderer::OnEnable() { scene().system<RenderWorld>().Add(this); }

void Renderer::OnDisable() {
    if (auto* w = scene().findSystem<RenderWorld>()) w->Remove(this);
}

bool SkinnedMeshRenderer::BoneMatrices(std::vector<Mat4>& out) const {
    out.clear();
    const Mesh* m = sharedMesh.get();
    if (!m || !m->skinned()) return false;
    // Bind poses past kMaxBones are ignored: 60 of them yield 48 matrices.
    const size_t n = std::min<size_t>(m->bindposes.size(), kMaxBones);
    out.reserve(n);
    const Mat4& self = transform().localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) {
        Transform* b = i < bones.size() ? bones[i].get() : nullptr;
        // The bind pose applies first, taking the vertex from mesh space to bone space, and then
        // the bone places it in the world.
        out.push_back((b ? b->localToWorldMatrix() : self) * m->bindposes[i]);
    }
    return true;
}

// The bone matrices are computed afresh on each call, so the box follows the current pose; it is
// roomy, since the whole mesh box is taken under every bone.
Bounds SkinnedMeshRenderer::worldBounds() const {
    const Mesh* m = sharedMesh.get();
    if (!m) return {};
    std::vector<Mat4> mats;
    if (!BoneMatrices(mats)) return Renderer::worldBounds();
    // Every vertex lies inside the union of the mesh box under each bone.
    Bounds out;
    for (auto& bm : mats) out.Encapsulate(m->bounds().Transformed(bm));
    return out;
}

}  // namespace hm
