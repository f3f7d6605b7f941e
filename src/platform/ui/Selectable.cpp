#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace hm {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() { snapLook(); }

void Selectable::OnDisable() {
    pressed_ = inside_ = false;
    snapLook();
}

Color Selectable::targetTint() const {
    Color c = colors.normalColor;
    if (!IsInteractable()) c = colors.disabledColor;
    else if (isPressed()) c = colors.pressedColor;
    else if (isHighlighted()) c = colors.highlightedColor;
    return c * colors.colorMultiplier;
}

void Selectable::applyLook(float dt) {
    Graphic* g = targetGraphic.get();
    const float want = (isPressed() && IsInteractable()) ? pressedScale : 1.0f;
    const float k = colors.fadeDuration > 0.0f ? std::clamp(dt / colors.fadeDuration, 0.0f, 1.0f) : 1.0f;
    scale_ += (want - scale_) * (dt < 0.0f ? 1.0f : k);
    if (!g) return;
    if (transition == SelectableTransition::ColorTint) {
        // A straight fade over fadeDuration from the tint shown when the state changed.
        const Color want = targetTint();
        if (dt < 0.0f) {
            tint_ = fadeFrom_ = fadeTo_ = want;
            fadeT_ = 1.0f;
        } else {
            if (want != fadeTo_) {
                fadeFrom_ = tint_;
                fadeTo_ = want;
                fadeT_ = 0.0f;
            }
            fadeT_ = colors.fadeDuration > 0.0f ? std::min(1.0f, fadeT_ + dt / colors.fadeDuration) : 1.0f;
            tint_ = Color::Lerp(fadeFrom_, fadeTo_, fadeT_);
        }
        g->setStateTint(tint_);
    } else {
        g->setStateTint(Color::white());
    }
    if (auto* img = dynamic_cast<Image*>(g)) {
        SpritePtr s;
        if (transition == SelectableTransition::SpriteSwap) {
            if (!IsInteractable()) s = disabledSprite;
            else if (isPressed()) s = pressedSprite;
            else if (isHighlighted()) s = highlightedSprite;
        }
        img->setOverrideSprite(s);
    }
}

void Selectable::snapLook() { applyLook(-1.0f); }

void Selectable::Update() { applyLook(Time::unscaledDeltaTime()); }

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    inside_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(const PointerEventData&) { inside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { inside_ = false; }

}  // namespace hm
