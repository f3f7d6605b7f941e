/*
 * Turns pointer events on the touch controls into input state. Buttons with the Button role and
 * the look pad feed Input directly from their events. The stick and the other buttons only
 * remember their state, and TouchDrivingControls sums those under it each frame into one steering
 * value and two pedals.
 */
#include "controls/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace hm {

void TouchButton::OnPointerDown(const PointerEventData&) {
    held_ = true;
    if (role == Role::Button && !button.empty()) Input::FeedButton(button, true);
}

void TouchButton::OnPointerUp(const PointerEventData&) {
    held_ = false;
    if (role == Role::Button && !button.empty()) Input::FeedButton(button, false);
}

// A button hidden in mid-press lets go of its input here; testing held_ keeps an unpressed one
// from feeding a release.
void TouchButton::OnDisable() {
    if (held_ && role == Role::Button && !button.empty()) Input::FeedButton(button, false);
    held_ = false;
}

void TouchStick::OnPointerDown(const PointerEventData& e) {
    held_ = true;
    moveTo(e.position);
}

void TouchStick::OnDrag(const PointerEventData& e) {
    if (held_) moveTo(e.position);
}

void TouchStick::OnPointerUp(const PointerEventData&) { release(); }

void TouchStick::OnDisable() { release(); }

void TouchStick::release() {
    held_ = false;
    value_ = Vec2(0.0f);
    if (knob)
        if (auto* rt = knob->GetComponent<RectTransform>()) rt->setAnchoredPosition({0, 0});
}

void TouchStick::moveTo(const Vec2& screen) {
    auto* base = gameObject().GetComponent<RectTransform>();
    Vec2 local;
    if (!base || !base->ScreenToLocal(screen, local)) return;
    const Rect r = base->rect();
    // The minimum of 1 keeps the divisions by radius valid for a base of zero size.
    const float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
    Vec2 off = local - r.center();
    // Shortens the offset but keeps its direction: with radius 100, a finger 150 to the right puts
    // the knob at 100.
    if (glm::length(off) > radius) off *= radius / glm::length(off);
    if (knob)
        if (auto* rt = knob->GetComponent<RectTransform>()) rt->setAnchoredPosition(off);
    auto shaped = [&](float v) {
        const float a = std::fabs(v);
        // Rescales what lies beyond the dead zone so that steering starts from 0 without a jump:
        // with 0.08, an offset of 0.54 gives 0.46 / 0.92 = 0.5, and 1 stays 1.
        return a <= deadZone ? 0.0f : std::copysign((a - deadZone) / (1.0f - deadZone), v);
    };
    value_ = Vec2(shaped(off.x / radius), shaped(off.y / radius));
}

void TouchLookPad::OnDrag(const PointerEventData& e) {
    // Screen pixels go up, the look pad's input counts window pixels going down.
    if (e.pointerId != 0) Input::FeedTouchPad(e.delta.x, -e.delta.y);
}

void TouchDrivingControls::Update() {
    float steer = 0, gas = 0, brake = 0;
    // feeding_ keeps the frame after the last release from leaving early, since that frame still
    // has to write the zeros.
    if (HeldFlag::Count() == 0 && !feeding_) return;
    for (TouchStick* st : gameObject().GetComponentsInChildren<TouchStick>())
        if (st->held()) steer += st->value().x;
    for (TouchButton* b : gameObject().GetComponentsInChildren<TouchButton>()) {
        if (!b->held()) continue;
        switch (b->role) {
            case TouchButton::Role::SteerLeft: steer -= 1; break;
            case TouchButton::Role::SteerRight: steer += 1; break;
            case TouchButton::Role::Gas: gas = 1; break;
            case TouchButton::Role::Brake: brake = 1; break;
            case TouchButton::Role::Button: break;
        }
    }
    // Stick and arrow held together can add up to 2.
    steer = std::clamp(steer, -1.0f, 1.0f);
    const bool any = steer != 0 || gas != 0 || brake != 0;
    // Only while touched, so the keyboard and a controller keep working alongside.
    if (any || feeding_) {
        Input::SetStick({steer, 0});
        Input::SetPedals(gas, brake);
    }
    // Once the zeros are written this turns false, and later idle frames leave Input alone.
    feeding_ = any;
}

void TouchDrivingControls::OnDisable() {
    if (feeding_) {
        Input::SetStick({0, 0});
        Input::SetPedals(0, 0);
    }
    feeding_ = false;
}

}  // namespace hm
