#pragma once
// The on-screen driving controls: touch buttons that steer, work the pedals and press the
// named input buttons, feeding the same input state as the keyboard and a game controller.
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace hm {

// Whether a touch control is held, counted across all of them: while none is, the driving
// controls have nothing to sum and skip walking their children each frame.
class HeldFlag {
public:
    HeldFlag() = default;
    HeldFlag(const HeldFlag& o) { set(o.on_); }  // a cloned control is held as its original
    HeldFlag& operator=(const HeldFlag& o) {
        set(o.on_);
        return *this;
    }
    ~HeldFlag() { set(false); }
    operator bool() const { return on_; }
    HeldFlag& operator=(bool on) {
        set(on);
        return *this;
    }
    static int Count() { return count_; }

private:
    void set(bool on) {
        if (on != on_) count_ += on ? 1 : -1;
        on_ = on;
    }
    bool on_ = false;
    static inline int count_ = 0;
};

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
    HeldFlag held_;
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
    HeldFlag held_;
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
