/*
 * Merges small static mesh renderers that share a material, shadow flags and a ground cell. A
 * first pass filters and groups the candidates, and a second bakes each group of two or more into
 * one mesh under the root. The source renderers are switched off at the end, and those left alone
 * in their group stay enabled.
 */
#include "platform/render/StaticBatching.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {

struct Part {
    MeshRenderer* renderer;
    int subMesh;
};

using Key = std::tuple<const Material*, bool, bool, int, int>;

}  // namespace

StaticBatchResult CombineStaticRenderers(Scene& scene, Transform& root, float cellSize) {
    StaticBatchResult out;
    std::map<Key, std::vector<Part>> groups;
    std::map<Key, MaterialPtr> materials;
    for (MeshRenderer* r : root.gameObject().GetComponentsInChildren<MeshRenderer>()) {
        const Mesh* mesh = r->mesh.get();
        // Only plain, always-drawn meshes: crops and other distance-faded things keep their own.
        if (!r->enabled() || !mesh || mesh->indices.empty() || mesh->skinned() || r->drawDistance > 0.0f || r->farMesh)
            continue;
        // One range and one material: a renderer is switched off only when all it draws is merged.
        if (mesh->subMeshCount() != 1 || r->sharedMaterials().size() != 1) continue;
        const Bounds wb = r->worldBounds();
        const Vec3 size = wb.size();
        // Height is not limited, because the cells divide only the x and z axes.
        if (size.x > cellSize || size.z > cellSize) continue;
        const MaterialPtr& m = r->sharedMaterials()[0];
        if (!m || (m->renderMode != RenderMode::Opaque && m->renderMode != RenderMode::Cutout)) continue;
        const Vec3 c = wb.center();
        // Floor keeps cells equal in size across zero: with a cellSize of 60, x = -5 falls in cell
        // -1 and x = 5 in cell 0, where truncation would put both in 0.
        const int cx = static_cast<int>(std::floor(c.x / cellSize)), cz = static_cast<int>(std::floor(c.z / cellSize));
        // The shadow flags are part of the key because the merged renderer has only one value for
        // each.
        const Key k{m.get(), r->castShadows, r->receiveShadows, cx, cz};
        groups[k].push_back({r, 0});
        materials[k] = m;
    }
    // The merged meshes live in the root's space.
    const Mat4 toRoot = glm::inverse(root.localToWorldMatrix());

    std::vector<MeshRenderer*> done;
    for (auto& [key, parts] : groups) {
        // A lone renderer gains nothing.
        if (parts.size() < 2) continue;
        auto merged = std::make_shared<Mesh>("StaticBatch");
        for (const Part& p : parts) {
            const Mesh& m = *p.renderer->mesh;
            const Mat4 world = toRoot * p.renderer->transform().localToWorldMatrix();
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling, which the plain matrix would not.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
            const Color tint = p.renderer->tint;
            const auto base = static_cast<std::uint32_t>(merged->vertices.size());
            for (size_t v = 0; v < m.vertices.size(); ++v) {
                merged->vertices.push_back(Vec3(world * Vec4(m.vertices[v], 1.0f)));
                const Vec3 n = v < m.normals.size() ? normalMatrix * m.normals[v] : Vec3(0, 1, 0);
                merged->normals.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0, 1, 0));
                merged->uv.push_back(v < m.uv.size() ? m.uv[v] : Vec2(0.0f));
                const Color c = v < m.colors.size() ? m.colors[v] : Color::white();
                // The tint is baked into the vertex colours, since renderers with different tints
                // can end up in one mesh.
                merged->colors.push_back(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
            }
            const SubMesh sm = m.subMesh(p.subMesh);
            // Indices shift by the vertices already merged: after a part of 4 vertices, index 2 of
            // the next becomes 6.
            for (std::uint32_t i = 0; i < sm.indexCount; ++i) merged->indices.push_back(base + m.indices[sm.indexStart + i]);
            done.push_back(p.renderer);
        }
        merged->RecalculateBounds();
        SceneObject* o = scene.CreateObject("StaticBatch", &root);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = merged;
        r->setSharedMaterial(materials[key]);
        r->castShadows = std::get<1>(key);
        r->receiveShadows = std::get<2>(key);
        ++out.batches;
    }
    for (MeshRenderer* r : done) r->setEnabled(false);
    out.merged = static_cast<int>(done.size());
    return out;
}

}  // namespace hm
