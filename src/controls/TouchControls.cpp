#include "controls/TouchControls.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void TouchButton::OnPointerDown(const PointerEventData&) {
    held_ = true;
    if (role == Role::Button && !button.empty()) Input::FeedButton(button, true);
}

void TouchButton::OnPointerUp(const PointerEventData&) {
    held_ = false;
    if (role == Role::Button && !button.empty()) Input::FeedButton(button, false);
}

void TouchButton::OnDisable() {
    if (held_ && role == Role::Button && !button.empty()) Input::FeedButton(button, false);
    held_ = false;
}

void TouchDrivingControls::Update() {
    float steer = 0, gas = 0, brake = 0;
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
    const bool any = steer != 0 || gas != 0 || brake != 0;
    // Only while touched, so the keyboard and a controller keep working alongside.
    if (any || feeding_) {
        Input::SetStick({steer, 0});
        Input::SetPedals(gas, brake);
    }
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
