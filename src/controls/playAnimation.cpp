/*
 * Runs the animator at speed 1 when enabled and -1 when disabled, which also switches the whole
 * object off.
 */
#include "controls/playAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void playAnimation::OnEnable() {
    if (auto* a = gameObject().GetComponent<Animator>()) a->setSpeed(1.0f);
}

void playAnimation::OnDisable() {
    if (auto* a = gameObject().GetComponent<Animator>()) a->setSpeed(-1.0f);
    gameObject().SetActive(false);
}

}  // namespace hm
