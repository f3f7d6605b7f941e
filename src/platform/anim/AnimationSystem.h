/*
 * Holds the animators that registered themselves from OnEnable and the tweens it owns. LateUpdate
 * steps the animators first and the tweens second, then erases each tween marked done. Because
 * erasing waits until that point, a tween that finishes halfway through the pass keeps its slot in
 * the list until the pass is over.
 */
#pragma once
// Per scene: steps every enabled Animator and every running tween after the components'
// LateUpdate, before the frame is drawn.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/base/Registry.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace hm {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene&) {}

    void Add(Animator* a) { animators_.add(a); }
    void Remove(Animator* a) { animators_.remove(a); }
    size_t animatorCount() const { return animators_.size(); }

    struct TweenState {
        std::uint64_t id = 0;
        Ref<SceneObject> target;
        TweenChannel channel = TweenChannel::Position;
        TweenSpace space = TweenSpace::Local;
        TweenClock clock = TweenClock::Auto;
        Ease ease = Ease::Linear;
        int axis = -1;  // position: one axis, or -1 for all
        Vec3 from{0.0f}, to{0.0f};
        Quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
        float duration = 0.0f, elapsed = 0.0f, delay = 0.0f;
        std::function<void(float)> update;
        std::function<void()> complete;
        bool done = false;
    };

    TweenState& AddTween(TweenState t);
    TweenState* FindTween(std::uint64_t id);
    void CancelTweens(const SceneObject* o, std::optional<TweenChannel> channel);
    bool HasTweens(const SceneObject* o) const;
    int tweenCount() const;

    void LateUpdate() override;

private:
    void stepTween(TweenState& t);
    Registry<Animator> animators_;
    // Each tween has its own heap block, so a TweenState reference stays valid when a completion
    // callback adds a tween and the vector reallocates.
    std::vector<std::unique_ptr<TweenState>> tweens_;
};

}  // namespace hm
