/*
 * Evaluates keyframed curves and gathers them, with timed events, into clips. The constructor and
 * AddKey both keep a curve's keys in time order, which Evaluate's binary search depends on.
 * SetCurve and AddEvent return the clip, so calls can be chained.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace hm {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep the order given. Two such keys between others make a
    // jump, and at exactly that time the later one counts.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, KeyInterpolation::Linear}, {t1, v1, KeyInterpolation::Linear}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, KeyInterpolation::Smooth}, {t1, v1, KeyInterpolation::Smooth}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, KeyInterpolation::Constant}, {t1, v, KeyInterpolation::Constant}});
}

void AnimationCurve::AddKey(float time, float value, KeyInterpolation interp) {
    keys_.push_back({time, value, interp});
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The returns above leave t between the first and last keys, so the key found has one before
    // it and i0 is valid.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const size_t i1 = static_cast<size_t>(it - keys_.begin()), i0 = i1 - 1;
    const Keyframe &a = keys_[i0], &b = keys_[i1];
    const float span = b.time - a.time;
    if (span <= 1e-9f) return b.value;
    const float u = (t - a.time) / span;
    switch (a.interpolation) {
        case KeyInterpolation::Constant:
            return a.value;
        case KeyInterpolation::Linear:
            return a.value + (b.value - a.value) * u;
        case KeyInterpolation::Smooth: {
            // Hermite with tangents from the neighbouring keys (flat at the ends).
            auto slope = [&](size_t i) {
                if (i == 0 || i + 1 >= keys_.size()) return 0.0f;
                const float dt = keys_[i + 1].time - keys_[i - 1].time;
                return dt > 1e-9f ? (keys_[i + 1].value - keys_[i - 1].value) / dt : 0.0f;
            };
            // Slopes are per second, so the span turns them into tangents over u. With just two
            // keys, 0 at 0 s and 10 at 2 s, both are flat: t = 0.5 gives u = 0.25 and 1.5625,
            // where Linear gives 2.5.
            const float m0 = slope(i0) * span, m1 = slope(i1) * span;
            const float u2 = u * u, u3 = u2 * u;
            return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
        }
    }
    return a.value;
}

AnimationClip::AnimationClip(std::string n, bool l) : name(std::move(n)), loop(l) {}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, bool loop) {
    return std::make_shared<AnimationClip>(std::move(name), loop);
}

AnimationClip& AnimationClip::SetCurve(std::string path, AnimProperty p, AnimationCurve curve) {
    // A second curve for the same path and property replaces the first.
    for (auto& c : curves)
        if (c.path == path && c.property == p) {
            c.curve = std::move(curve);
            return *this;
        }
    curves.push_back({std::move(path), p, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string function, MessageArg arg) {
    events.push_back({time, std::move(function), std::move(arg)});
    return *this;
}

float AnimationClip::length() const {
    // A set length wins even when keys or events lie beyond it, and 0 counts as set. Otherwise
    // curves ending at 1.5 and an event at 2 give 2.
    if (length_ >= 0.0f) return length_;
    float l = 0.0f;
    for (auto& c : curves) l = std::max(l, c.curve.duration());
    for (auto& e : events) l = std::max(l, e.time);
    return l;
}

// The pointer leads into curves, so adding a binding may invalidate it.
const CurveBinding* AnimationClip::find(const std::string& path, AnimProperty p) const {
    for (auto& c : curves)
        if (c.path == path && c.property == p) return &c;
    return nullptr;
}

}  // namespace hm
