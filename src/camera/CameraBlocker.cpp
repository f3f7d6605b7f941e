#include "camera/CameraBlocker.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
std::uint64_t gSizeStamp = 0;

// The share of a close pivot's distance that a box still grows by: the camera stays off the box
// (under a low roof) without the grown box swallowing the pivot.
constexpr float kCloseShare = 0.8f;

float halfSum(const Vec3& size) {
    const Vec3 half = glm::abs(size) * 0.5f;
    return half.x + half.y + half.z;
}

float l1(const Vec3& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How far off the segment's bounding box a centre may stand and still be within reach: the
// sphere round the grown box, its radius over-estimated by the half-sides summed (no square
// root), with room for rounding at the coordinates' size (`scale`, their magnitudes summed).
float reachBound(float halfSum, float grow, float scale) { return (halfSum + 3.0f * grow) * 1.01f + 0.02f + 1e-4f * scale; }

// The full question for one blocker: the sphere round its box grown by the clearance first
// (cheap, and no rotation from the box's parents), then the box itself.
void clearOne(const CameraBlocker& b, const Vec3& from, const Vec3& to, float clearance, float& first) {
    const float grow = std::max(clearance, 0.0f);
    const Vec3 seg = to - from;
    const float segLen2 = glm::dot(seg, seg);
    const Vec3 c = b.transform().position();
    const float along = segLen2 > 0.0f ? std::clamp(glm::dot(c - from, seg) / segLen2, 0.0f, 1.0f) : 0.0f;
    const Vec3 off = from + seg * along - c;
    const float reach = glm::length(glm::abs(b.size()) * 0.5f + Vec3(grow)) * 1.01f + 0.01f;
    if (glm::dot(off, off) > reach * reach) return;
    const float d = b.Distance(from);
    if (d <= 0.0f) return;  // inside it: nothing to pull in front of
    first = std::min(first, b.Entry(from, to, std::min(clearance, d * kCloseShare)));
}
}  // namespace

void CameraBlocker::setSize(const Vec3& s) {
    size_ = s;
    ++gSizeStamp;
}

std::uint64_t CameraBlocker::SizeStamp() { return gSizeStamp; }

float CameraBlocker::Entry(const Vec3& from, const Vec3& to, float grow) const {
    const Transform& t = transform();
    const Quat inv = glm::inverse(t.rotation());
    const Vec3 a = inv * (from - t.position()), b = inv * (to - t.position());
    const Vec3 d = b - a, h = size_ * 0.5f + Vec3(std::max(grow, 0.0f));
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
    const Vec3 off = glm::abs(a) - size_ * 0.5f;
    return std::max({off.x, off.y, off.z, 0.0f});
}

Vec3 ClearOfBlockers(const std::vector<Ref<CameraBlocker>>& blockers, const Vec3& from, const Vec3& to, float clearance) {
    std::vector<CameraBlocker*> live;
    for (const auto& r : blockers) live.push_back(r.get());
    CameraBlockerSet set;
    set.Fill(live);
    return set.Clear(from, to, clearance);
}

Vec3 ClearOfBlockers(const std::vector<const CameraBlocker*>& blockers, const Vec3& from, const Vec3& to, float clearance) {
    float first = 1.0f;
    for (const CameraBlocker* b : blockers)
        if (b && b->isActiveAndEnabled()) clearOne(*b, from, to, clearance, first);
    return first >= 1.0f ? to : from + (to - from) * first;
}

CameraBlockerSet& CameraBlockerSet::operator=(const CameraBlockerSet& other) {
    if (this != &other) reset();
    return *this;
}

CameraBlockerSet::~CameraBlockerSet() { reset(); }

void CameraBlockerSet::reset() {
    for (Entry& e : entries_)
        if (Transform* t = e.transform.get(); t && e.watched) t->removeMoveWatch(moved_.get());
    entries_.clear();
    byX_.clear();
    xs_.clear();
    polled_.clear();
    moved_->clear();
    filled_ = sorted_ = false;
}

void CameraBlockerSet::Fill(const std::vector<CameraBlocker*>& blockers) {
    reset();
    filled_ = true;
    sizeStamp_ = CameraBlocker::SizeStamp();
    maxHalfSum_ = 0.0f;
    for (CameraBlocker* b : blockers) {
        if (!b) continue;
        Entry e;
        e.blocker = b;
        e.transform = &b->transform();
        e.watched = b->transform().addMoveWatch(moved_.get());
        e.centre = b->transform().position();
        e.halfSum = halfSum(b->size());
        maxHalfSum_ = std::max(maxHalfSum_, e.halfSum);
        entries_.push_back(std::move(e));
    }
}

// What moved, and every size when one changed, read again before a question.
void CameraBlockerSet::refresh() {
    if (sizeStamp_ != CameraBlocker::SizeStamp()) {
        sizeStamp_ = CameraBlocker::SizeStamp();
        maxHalfSum_ = 0.0f;
        for (Entry& e : entries_) {
            if (const CameraBlocker* b = e.blocker.get()) e.halfSum = halfSum(b->size());
            maxHalfSum_ = std::max(maxHalfSum_, e.halfSum);
        }
        sorted_ = false;  // a size gone NaN or infinite moves its entry to the polled ones
    }
    if (!moved_->empty()) {
        std::unordered_set<const Transform*> moved(moved_->begin(), moved_->end());
        for (Transform* t : *moved_) t->moveSeen(moved_.get());
        moved_->clear();
        for (Entry& e : entries_)
            if (Transform* t = e.transform.get(); t && moved.count(t)) e.centre = t->position();
        sorted_ = false;
    }
    if (!sorted_) sort();
}

void CameraBlockerSet::sort() {
    sorted_ = true;
    byX_.clear();
    polled_.clear();
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const Entry& e = entries_[static_cast<size_t>(i)];
        const bool placed = e.watched && finite(e.centre) && std::isfinite(e.halfSum);
        (placed ? byX_ : polled_).push_back(i);
    }
    std::sort(byX_.begin(), byX_.end(), [&](int a, int b) {
        return entries_[static_cast<size_t>(a)].centre.x < entries_[static_cast<size_t>(b)].centre.x;
    });
    xs_.clear();
    maxCentreL1_ = 0.0f;
    for (int i : byX_) {
        xs_.push_back(entries_[static_cast<size_t>(i)].centre.x);
        maxCentreL1_ = std::max(maxCentreL1_, l1(entries_[static_cast<size_t>(i)].centre));
    }
}

void CameraBlockerSet::test(const Entry& e, const Vec3& lo, const Vec3& hi, float grow, float scale, const Vec3& from,
                            const Vec3& to, float clearance, float& first) const {
    const CameraBlocker* b = e.blocker.get();
    if (!b) return;
    const Vec3& c = e.centre;
    const float bound = reachBound(e.halfSum, grow, scale + l1(c));
    if (c.x < lo.x - bound || c.x > hi.x + bound || c.y < lo.y - bound || c.y > hi.y + bound || c.z < lo.z - bound ||
        c.z > hi.z + bound)
        return;
    if (b->isActiveAndEnabled()) clearOne(*b, from, to, clearance, first);
}

Vec3 CameraBlockerSet::Clear(const Vec3& from, const Vec3& to, float clearance) {
    refresh();
    float first = 1.0f;
    const float grow = std::max(clearance, 0.0f);
    const Vec3 lo = glm::min(from, to), hi = glm::max(from, to);
    const float scale = l1(from) + l1(to);
    const float window = reachBound(maxHalfSum_, grow, scale + maxCentreL1_);
    if (finite(from) && finite(to) && std::isfinite(window)) {
        // Only the centres within reach along x, then the rest of the test.
        auto k = static_cast<size_t>(std::lower_bound(xs_.begin(), xs_.end(), lo.x - window) - xs_.begin());
        for (const float end = hi.x + window; k < xs_.size() && xs_[k] <= end; ++k)
            test(entries_[static_cast<size_t>(byX_[k])], lo, hi, grow, scale, from, to, clearance, first);
        for (int i : polled_) {
            Entry& e = entries_[static_cast<size_t>(i)];
            const CameraBlocker* b = e.blocker.get();
            if (!b) continue;
            e.centre = b->transform().position();
            e.halfSum = halfSum(b->size());
            if (finite(e.centre) && std::isfinite(e.halfSum)) test(e, lo, hi, grow, scale, from, to, clearance, first);
            else if (b->isActiveAndEnabled()) clearOne(*b, from, to, clearance, first);
        }
    } else {
        // Nothing to bound a window with: every blocker, as the full question asks.
        for (const Entry& e : entries_)
            if (const CameraBlocker* b = e.blocker.get(); b && b->isActiveAndEnabled()) clearOne(*b, from, to, clearance, first);
    }
    return first >= 1.0f ? to : from + (to - from) * first;
}

void CameraBlockerSet::Near(const Vec3& p, float reach, std::vector<const CameraBlocker*>& out) {
    refresh();
    out.clear();
    std::vector<int> found;
    auto near = [&](int i) {
        const CameraBlocker* b = entries_[static_cast<size_t>(i)].blocker.get();
        if (!b || !b->isActiveAndEnabled()) return;
        const float radius = glm::length(glm::abs(b->size()) * 0.5f);
        if (glm::distance(b->transform().position(), p) - radius < reach) found.push_back(i);
    };
    // A centre farther off `p` on one axis than the reach and the box's half-sides summed (an
    // over-estimate of its half-diagonal), with room for rounding, is not near.
    const float scale = l1(p) + std::fabs(reach);
    const float window = reach + maxHalfSum_ + 0.02f + 1e-4f * (scale + maxCentreL1_);
    if (finite(p) && std::isfinite(window)) {
        auto k = static_cast<size_t>(std::lower_bound(xs_.begin(), xs_.end(), p.x - window) - xs_.begin());
        for (const float end = p.x + window; k < xs_.size() && xs_[k] <= end; ++k) {
            const Entry& e = entries_[static_cast<size_t>(byX_[k])];
            const float bound = reach + e.halfSum + 0.02f + 1e-4f * (scale + l1(e.centre));
            const Vec3 off = glm::abs(e.centre - p);
            if (off.y <= bound && off.z <= bound) near(byX_[k]);
        }
        for (int i : polled_) near(i);
        std::sort(found.begin(), found.end());
    } else {
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i) near(i);
    }
    for (int i : found) out.push_back(entries_[static_cast<size_t>(i)].blocker.get());
}

}  // namespace hm
