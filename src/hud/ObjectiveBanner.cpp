/*
 * Plays a sound whenever the panel is enabled, then has a coroutine switch it off.
 */
#include "hud/ObjectiveBanner.h"

#include "platform/scene/SceneObject.h"
#include "services/AudioManager.h"

namespace hm {

void ObjectiveBanner::RegisterMessages(MessageTable& t) {}

void ObjectiveBanner::OnEnable() {
    if (AudioManager* a = audio.get()) a->PlayButtonSound();
    // Without the timer, the banner stays until something else hides it.
    if (!timerDisable) return;
    StartCoroutine(Wait(timeDelay));
}

Routine ObjectiveBanner::Wait(float time) {
    co_await WaitSeconds{time};
    gameObject().SetActive(false);
}

}  // namespace hm
