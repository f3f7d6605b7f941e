#pragma once
// The on-screen driving controls: touch buttons that steer, work the pedals and press the
// named input buttons, feeding the same input state as the keyboard and a game controller.
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace hm {

class TouchButton : public Behaviour, public PointerTarget {
    HM_COMPONENT(TouchButton, Behaviour)
public:
    enum class Role { SteerLeft, SteerRight, Gas, Brake, Button };
    Role role = Role::Button;
    std::string button;  // the input button a Role::Button presses ("Mount", ...)

    bool held() const { return held_; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnDisable() override;

private:
    bool held_ = false;
};

// Sums the steering and pedal buttons under it into the on-screen stick and pedals.
class TouchDrivingControls : public Behaviour {
    HM_COMPONENT(TouchDrivingControls, Behaviour)
public:
    void Update() override;
    void OnDisable() override;

private:
    bool feeding_ = false;
};

}  // namespace hm
