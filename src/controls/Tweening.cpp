#include "controls/Tweening.h"

#include "platform/anim/Tween.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void Tweening::Awake() { Buttons = &gameObject(); }

void Tweening::OnEnable() {
    if (Buttons) Tween::MoveLocalX(*Buttons, 0.0f, kSlideSeconds, Ease::OutElastic);
}

void Tweening::OnDisable() {
    if (!Buttons) return;
    // A slide still running would carry the hidden panel back in; the next showing slides
    // from the parked place.
    Tween::Cancel(*Buttons, TweenChannel::Position);
    const Vec3 own = transform().position();
    Buttons->transform().setPosition(Vec3(kParkedX, own.y, own.z));
}

}  // namespace hm
