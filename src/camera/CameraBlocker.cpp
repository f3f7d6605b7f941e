#include "camera/CameraBlocker.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"

namespace hm {

float CameraBlocker::Entry(const Vec3& from, const Vec3& to, float grow) const {
    const Transform& t = transform();
    const Quat inv = glm::inverse(t.rotation());
    const Vec3 a = inv * (from - t.position()), b = inv * (to - t.position());
    const Vec3 d = b - a, h = size * 0.5f + Vec3(std::max(grow, 0.0f));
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

float CameraBlocker::Distance(const Vec3& p) const {
    const Transform& t = transform();
    const Vec3 a = glm::inverse(t.rotation()) * (p - t.position());
    const Vec3 off = glm::abs(a) - size * 0.5f;
    return std::max({off.x, off.y, off.z, 0.0f});
}

namespace {

const CameraBlocker* blockerOf(const Ref<CameraBlocker>& r) { return r.get(); }
const CameraBlocker* blockerOf(const CameraBlocker* b) { return b; }

template <class List>
Vec3 clearOf(const List& blockers, const Vec3& from, const Vec3& to, float clearance) {
    // The share of a close pivot's distance that a box still grows by: the camera stays off the
    // box (under a low roof) without the grown box swallowing the pivot.
    constexpr float kCloseShare = 0.8f;
    float first = 1.0f;
    const Vec3 seg = to - from;
    const float segLen2 = glm::dot(seg, seg);
    for (const auto& r : blockers) {
        const CameraBlocker* b = blockerOf(r);
        if (!b || !b->isActiveAndEnabled()) continue;
        // Most blockers (every tree's) stand far from the view: a segment that misses the
        // sphere round the box grown by the clearance cannot enter it, and needs no rotation
        // from the box's parents.
        const Vec3 c = b->transform().position();
        const float along = segLen2 > 0.0f ? std::clamp(glm::dot(c - from, seg) / segLen2, 0.0f, 1.0f) : 0.0f;
        const Vec3 off = from + seg * along - c;
        const float reach = glm::length(glm::abs(b->size) * 0.5f + Vec3(std::max(clearance, 0.0f))) * 1.01f + 0.01f;
        if (glm::dot(off, off) > reach * reach) continue;
        const float d = b->Distance(from);
        if (d <= 0.0f) continue;  // inside it: nothing to pull in front of
        first = std::min(first, b->Entry(from, to, std::min(clearance, d * kCloseShare)));
    }
    return first >= 1.0f ? to : from + (to - from) * first;
}

}  // namespace

Vec3 ClearOfBlockers(const std::vector<Ref<CameraBlocker>>& blockers, const Vec3& from, const Vec3& to, float clearance) {
    return clearOf(blockers, from, to, clearance);
}

Vec3 ClearOfBlockers(const std::vector<const CameraBlocker*>& blockers, const Vec3& from, const Vec3& to, float clearance) {
    return clearOf(blockers, from, to, clearance);
}

}  // namespace hm
