#include "camera/CameraBlocker.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"

namespace hm {

float CameraBlocker::Entry(const Vec3& from, const Vec3& to) const {
    const Transform& t = transform();
    const Quat inv = glm::inverse(t.rotation());
    const Vec3 a = inv * (from - t.position()), b = inv * (to - t.position());
    const Vec3 d = b - a, h = size * 0.5f;
    bool inside = true;
    float enter = 0.0f, leave = 1.0f;
    for (int k = 0; k < 3; ++k) {
        inside = inside && std::fabs(a[k]) <= h[k];
        if (std::fabs(d[k]) < 1e-6f) {
            if (std::fabs(a[k]) > h[k]) return 1.0f;  // parallel and outside this slab
            continue;
        }
        float t0 = (-h[k] - a[k]) / d[k], t1 = (h[k] - a[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return 1.0f;
    }
    return inside ? 1.0f : enter;
}

Vec3 ClearOfBlockers(const std::vector<Ref<CameraBlocker>>& blockers, const Vec3& from, const Vec3& to, float margin) {
    float first = 1.0f;
    for (const auto& r : blockers)
        if (const CameraBlocker* b = r.get(); b && b->isActiveAndEnabled()) first = std::min(first, b->Entry(from, to));
    if (first >= 1.0f) return to;
    const float length = glm::length(to - from);
    const float share = length > 0.0f ? std::max(0.0f, first - margin / length) : 0.0f;
    return from + (to - from) * share;
}

}  // namespace hm
