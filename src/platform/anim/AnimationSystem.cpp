#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/time/Time.h"

namespace hm {

void AnimationSystem::LateUpdate() {
    // Animators may switch objects off (and so unregister) while they run: walk a copy.
    const std::vector<Animator*> list = animators_.items();
    for (Animator* a : list) {
        if (!animators_.contains(a)) continue;
        const float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime
                             ? std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime())
                             : Time::deltaTime();
        a->Step(dt);
    }
    // Tweens may start tweens (completion callbacks): index, not iterators.
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (!tweens_[i]->done) stepTween(*tweens_[i]);
    std::erase_if(tweens_, [](const std::unique_ptr<TweenState>& t) { return t->done; });
}

}  // namespace hm
