#pragma once
// Tweens: move, rotate or scale a scene object to a target over a time with a named easing
// curve, in world space or in its parent's space (Local). The curves come from tweeny; the
// clock is ours (tweeny's own durations are 16-bit). One tween runs per object and channel
// (position, rotation, scale): a new one replaces the running one and starts from where the
// object is now. Tweens of interface objects (with a RectTransform) run on real time by
// default, so they finish while the game is paused; others on game time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/scene/Transform.h"

namespace hm {

class SceneObject;

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// "linear", "easeOutElastic", "OutElastic", "elastic out", ... (case and separators ignored).
std::optional<Ease> EaseFromName(std::string_view name);
// The eased fraction for t in [0, 1] (elastic and back curves leave [0, 1] on the way).
float EvaluateEase(Ease ease, float t);

enum class TweenSpace { World, Local };  // Local: the parent's space (local position/rotation)
enum class TweenChannel { Position, Rotation, Scale, Value };
enum class TweenClock { Auto, GameTime, RealTime };

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    // Still running (not finished, replaced or cancelled).
    bool isActive() const;
    void Cancel() const;
    // Chainable settings; they apply while the tween runs.
    const TweenHandle& SetDelay(float seconds) const;
    const TweenHandle& SetClock(TweenClock clock) const;
    const TweenHandle& OnComplete(std::function<void()> fn) const;
    explicit operator bool() const { return isActive(); }

private:
    std::uint64_t id_ = 0;
};

class Tween {
public:
    static TweenHandle Move(SceneObject& o, const Vec3& target, float seconds, Ease ease = Ease::Linear,
                            TweenSpace space = TweenSpace::Local);
    // One axis only (0 x, 1 y, 2 z); the other axes stay free for code to move.
    static TweenHandle MoveAxis(SceneObject& o, int axis, float target, float seconds, Ease ease = Ease::Linear,
                                TweenSpace space = TweenSpace::Local);
    static TweenHandle MoveLocalX(SceneObject& o, float x, float seconds, Ease ease = Ease::Linear) {
        return MoveAxis(o, 0, x, seconds, ease, TweenSpace::Local);
    }
    // To Euler angles in degrees (the shorter way round).
    static TweenHandle Rotate(SceneObject& o, const Vec3& eulerDegrees, float seconds, Ease ease = Ease::Linear,
                              TweenSpace space = TweenSpace::Local);
    static TweenHandle RotateTo(SceneObject& o, const Quat& target, float seconds, Ease ease = Ease::Linear,
                                TweenSpace space = TweenSpace::Local);
    static TweenHandle Scale(SceneObject& o, const Vec3& target, float seconds, Ease ease = Ease::Linear);
    // Calls `update` with values from `from` to `to`; ends with the object.
    static TweenHandle Value(SceneObject& owner, float from, float to, float seconds, Ease ease,
                             std::function<void(float)> update);

    static void Cancel(SceneObject& o);
    static void Cancel(SceneObject& o, TweenChannel channel);
    static bool IsTweening(const SceneObject& o);
    static int activeCount();
};

}  // namespace hm
