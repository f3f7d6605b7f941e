/*
 * Turns a scene's renderers into sorted draw batches for one camera or shadow pass. Each renderer
 * passes the distance, frustum and size tests, then each of its sub-meshes either gets a batch of
 * its own or joins one with the same key. Grouped instances are first collected in a side list,
 * because a batch's range in the shared instance array is known only once its members are counted.
 * The ranges are then laid out and filled, and the batches sorted last.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <unordered_map>

#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace hm {

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
// minus another row. Dividing by the normal's length makes plane distances true world distances; a
// zero normal is left undivided to avoid NaNs.
Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix (GLM stores columns).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (auto& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

// Rejects a box only when it lies wholly behind one plane. A box outside near a frustum corner can
// still pass, which costs a draw but never drops something visible.
bool Frustum::Intersects(const Bounds& b) const {
    if (b.empty) return false;
    for (const Vec4& p : planes) {
        // The box corner furthest along the plane normal.
        const Vec3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
        if (glm::dot(Vec3(p), v) + p.w < 0.0f) return false;
    }
    return true;
}

void RenderQueue::clear() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    visible.clear();
}

namespace {
// Renderers may share a draw call only when all four fields match; the receive flag is included
// because it is set per batch.
struct Key {
    const Mesh* mesh;
    int subMesh;
    const Material* material;
    bool receive;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<const void*>()(k.mesh);
        h = h * 31 + std::hash<const void*>()(k.material);
        return h * 31 + static_cast<size_t>(k.subMesh) * 2 + (k.receive ? 1 : 0);
    }
};
// The batch is held as an index since the opaque vector may reallocate while growing. The matrix
// is read only in the final fill, so it must stay in place until then.
struct Item {
    std::uint32_t batch;
    const Mat4* model;
    Color tint;
};
}  // namespace

void BuildRenderQueue(const RenderWorld& world, const Frustum& frustum, const Vec3& eye, QueuePass pass, RenderQueue& out,
                      float minSize) {
    out.clear();
    // Kept between calls to reuse their storage, one set per thread; both must be cleared before
    // use.
    static thread_local std::unordered_map<Key, std::uint32_t, KeyHash> index;
    static thread_local std::vector<Item> items;
    index.clear();
    items.clear();
    static const Mat4 identity(1.0f);
    const float detailScale = QualitySettings::current().detailScale;

    for (Renderer* r : world.renderers()) {
        if (pass == QueuePass::ShadowCasters && !r->castShadows) continue;
        const Mesh* mesh = r->drawMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Bounds wb = r->worldBounds();
        if (pass == QueuePass::Camera && (r->drawDistance > 0.0f || r->farMesh)) {
            // Per-axis distance from the eye to the box, 0 on an axis where the eye is within it.
            // With the box at x 10 to 12 and the eye at x 4, the x gap is 6.
            const Vec3 gap = glm::max(glm::max(wb.min - eye, eye - wb.max), Vec3(0.0f));
            const float gap2 = glm::dot(gap, gap);
            // A draw distance of 60 at a detail scale of 0.45 reaches 27 metres. Squares are
            // compared to save a root.
            const float reach = r->drawDistance * detailScale;
            if (r->drawDistance > 0.0f && gap2 > reach * reach) continue;
            const float coarse = r->farDistance * detailScale;
            if (r->farMesh && !r->farMesh->indices.empty() && r->farDistance > 0.0f && gap2 > coarse * coarse)
                mesh = r->farMesh.get();
        }
        if (!frustum.Intersects(wb)) continue;
        if (minSize > 0.0f) {
            const Vec3 ext = wb.max - wb.min;
            if (ext.x < minSize && ext.y < minSize && ext.z < minSize) continue;
        }
        out.visible.push_back(r);
        const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r);
        const bool hasBones = skinned && skinned->sharedMesh && skinned->sharedMesh->skinned();
        // Skinned meshes get the identity, so their placement has to come from the bones.
        const Mat4& model = hasBones ? identity : r->transform().localToWorldMatrix();
        const auto& mats = r->sharedMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            // With fewer materials than sub-meshes the last one repeats: with two materials,
            // sub-mesh 2 uses material 1. Null slots are skipped.
            const Material* mat = s < static_cast<int>(mats.size()) ? mats[static_cast<size_t>(s)].get()
                                  : (mats.empty() ? nullptr : mats.back().get());
            if (!mat) continue;
            const bool blended = mat->renderMode == RenderMode::Transparent || mat->renderMode == RenderMode::Additive;
            if (blended && pass == QueuePass::ShadowCasters) continue;
            // Blended batches stay single so each can be sorted by its own distance, and skinned
            // ones have their own bones. Their instance goes straight into the array, so their
            // range is final at once.
            if (blended || hasBones || !mat->enableInstancing) {
                DrawBatch b;
                b.mesh = mesh;
                b.subMesh = s;
                b.material = mat;
                b.skinned = hasBones ? skinned : nullptr;
                b.receiveShadows = r->receiveShadows;
                b.firstInstance = static_cast<std::uint32_t>(out.instances.size());
                b.instanceCount = 1;
                b.distance = glm::length(wb.center() - eye);
                out.instances.push_back({model, r->tint});
                (blended ? out.transparent : out.opaque).push_back(b);
                continue;
            }
            // A shadow only needs the material for cut-out edges: other casters of one mesh
            // share a batch whatever they are painted with.
            const bool shapeOnly = pass == QueuePass::ShadowCasters && mat->renderMode != RenderMode::Cutout;
            // A null material merges solid shadow casters in the key only; the batch keeps the
            // first caster's real material, which the sort below dereferences.
            const Key k{mesh, s, shapeOnly ? nullptr : mat, shapeOnly ? false : r->receiveShadows};
            auto [it, fresh] = index.try_emplace(k, static_cast<std::uint32_t>(out.opaque.size()));
            if (fresh) {
                DrawBatch b;
                b.mesh = mesh;
                b.subMesh = s;
                b.material = mat;
                b.receiveShadows = r->receiveShadows;
                b.instanceCount = 0;
                b.firstInstance = UINT32_MAX;  // placed below
                out.opaque.push_back(b);
            }
            DrawBatch& batch = out.opaque[it->second];
            const float d = glm::length(wb.center() - eye);
            batch.distance = batch.instanceCount == 0 ? d : std::min(batch.distance, d);
            batch.instanceCount++;
            items.push_back({it->second, &model, r->tint});
        }
    }
    // Lay the grouped instances out batch by batch.
    std::uint32_t next = static_cast<std::uint32_t>(out.instances.size());
    // With two single instances already stored and groups of 3 and 2, the groups start at 2 and 5
    // and the array grows to 7. The count is zeroed to serve as the write position in the next
    // loop, which brings it back to its full value.
    for (auto& b : out.opaque)
        if (b.firstInstance == UINT32_MAX) {
            b.firstInstance = next;
            next += b.instanceCount;
            b.instanceCount = 0;
        }
    out.instances.resize(next);
    // Must run before the sort, since items refer to batches by their position in the opaque list.
    for (const Item& it : items) {
        DrawBatch& b = out.opaque[it.batch];
        out.instances[b.firstInstance + b.instanceCount++] = {*it.model, it.tint};
    }
    // Near first: what they hide fails the depth test before it is shaded, which on a GL that
    // shades on the CPU is a sixth of a phone frame's work (state changes cost far less).
    std::stable_sort(out.opaque.begin(), out.opaque.end(), [](const DrawBatch& a, const DrawBatch& b) {
        // Render mode outranks distance, so the enum's order decides which kind is drawn first.
        if (a.material->renderMode != b.material->renderMode) return a.material->renderMode < b.material->renderMode;
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.material != b.material) return a.material->id() < b.material->id();
        return a.mesh < b.mesh;
    });
    // Far to near, so nearer surfaces blend over farther ones; equal distances keep the order they
    // were added in.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.distance > b.distance; });
}

}  // namespace hm
