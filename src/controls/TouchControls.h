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

// The analogue steering stick: pressing or dragging on its base puts the knob under the finger
// (held within the base) and steers by how far it sits left or right of the centre.
class TouchStick : public Behaviour, public PointerTarget {
    HM_COMPONENT(TouchStick, Behaviour)
public:
    Ref<SceneObject> knob;
    float deadZone = 0.08f;  // of the radius: a resting thumb does not steer

    Vec2 value() const { return value_; }
    bool held() const { return held_; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

private:
    void moveTo(const Vec2& screen);
    void release();
    Vec2 value_{0.0f};
    bool held_ = false;
};

// The look pad: a touch dragged on it turns the look axes, as a mouse drag does. The mouse
// feeds those axes by itself, so only touches count here.
class TouchLookPad : public Behaviour, public PointerTarget {
    HM_COMPONENT(TouchLookPad, Behaviour)
public:
    void OnDrag(const PointerEventData& e) override;
};

// Sums the steering stick, the arrow and pedal buttons under it into the on-screen stick and
// pedals.
class TouchDrivingControls : public Behaviour {
    HM_COMPONENT(TouchDrivingControls, Behaviour)
public:
    void Update() override;
    void OnDisable() override;

private:
    bool feeding_ = false;
};

}  // namespace hm
