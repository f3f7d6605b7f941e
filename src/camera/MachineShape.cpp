/*
 * Measures how far a point stands from a machine's drawn parts: Gather fixes the root's axes and
 * walks the tree for boxes, and Distance answers in those same axes, so it holds only until the
 * root moves.
 */
#include "camera/MachineShape.h"

#include <algorithm>
#include <limits>

#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void MachineShape::Gather(const Transform& root) {
    boxes_.clear();
    front_ = 0.0f;
    toLocal_ = root.worldToLocalMatrix();
    add(root);
}

void MachineShape::add(const Transform& t) {
    const SceneObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    o.ForEachComponent<Renderer>([&](const Renderer* r) {
        const Mesh* m = r->isActiveAndEnabled() ? r->drawMesh() : nullptr;
        if (!m || m->bounds().empty) return;
        const Bounds b = m->bounds().Transformed(toLocal_ * t.localToWorldMatrix());
        boxes_.push_back({b.center(), b.extents()});
        front_ = std::max(front_, b.max.z);
    });
    for (int i = 0; i < t.childCount(); ++i) add(*t.GetChild(i));
}

float MachineShape::Distance(const Vec3& p) const {
    if (boxes_.empty()) return std::numeric_limits<float>::max();
    const Vec3 q = Vec3(toLocal_ * Vec4(p, 1.0f));
    float best = std::numeric_limits<float>::max();
    // Beyond the half extents by (3, 0, 4) gives 5; inside a box each axis clamps to 0, and so
    // does the distance.
    for (const Box& b : boxes_) best = std::min(best, glm::length(glm::max(glm::abs(q - b.centre) - b.half, Vec3(0.0f))));
    return best;
}

}  // namespace hm
