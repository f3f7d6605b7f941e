/*
 * Pointer handlers and enable calls only set flags or ask for a redraw of the state; applyLook
 * turns those flags into a scale, a tint and an override sprite. Update runs it with the real
 * frame time so changes ease in, while snapLook runs it with a negative time, which means jump
 * straight to the target.
 */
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
        bool stop = false, blocked = false;
        t->gameObject().ForEachComponent<CanvasGroup>([&](CanvasGroup* g) {
            if (!g->enabled() || blocked) return;
            if (!g->interactable) blocked = true;
            // A group that ignores its parents still has its own switch tested first; it only ends
            // the walk above it.
            stop = stop || g->ignoreParentGroups;
        });
        if (blocked) return false;
        if (stop) break;
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() { snapLook(); }

void Selectable::OnDisable() {
    // Cleared before the look is applied, otherwise a control disabled under a finger would snap
    // to its pressed look and come back pressed.
    pressed_ = inside_ = false;
    snapLook();
}

Color Selectable::targetTint(bool interactable) const {
    Color c = colors.normalColor;
    if (!interactable) c = colors.disabledColor;
    else if (isPressed()) c = colors.pressedColor;
    else if (isHighlighted()) c = colors.highlightedColor;
    return c * colors.colorMultiplier;
}

void Selectable::applyLook(float dt) {
    Graphic* g = targetGraphic.get();
    // Once: the walk up through the canvas groups is the dearest part of a control's frame.
    const bool interactable = IsInteractable();
    const float want = (isPressed() && interactable) ? pressedScale : 1.0f;
    const float k = colors.fadeDuration > 0.0f ? std::clamp(dt / colors.fadeDuration, 0.0f, 1.0f) : 1.0f;
    // Covers a share of the remaining gap: with dt 0.016 and fadeDuration 0.08, k is 0.2, so a
    // scale of 1 heading for 0.94 becomes 0.988. It runs before the null check because the shrink
    // needs no graphic.
    scale_ += (want - scale_) * (dt < 0.0f ? 1.0f : k);
    if (!g) return;
    if (transition == SelectableTransition::ColorTint) {
        // A straight fade over fadeDuration from the tint shown when the state changed.
        const Color want = targetTint(interactable);
        if (dt < 0.0f) {
            tint_ = fadeFrom_ = fadeTo_ = want;
            fadeT_ = 1.0f;
        } else {
            // A target that changes mid-fade restarts from the tint now shown, so the colour does
            // not jump.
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
            if (!interactable) s = disabledSprite;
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
    // isPressed needs both flags, so a press with no enter event before it still shows.
    inside_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(const PointerEventData&) { inside_ = true; }
// pressed_ stays set, so sliding back in before release shows the pressed look again.
void Selectable::OnPointerExit(const PointerEventData&) { inside_ = false; }

}  // namespace hm
