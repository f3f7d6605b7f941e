#pragma once
// Pointer events for the interface: each frame, the mouse and touch events from Input are
// hit-tested against the canvases, topmost widget first, and delivered to the nearest
// PointerTarget (a Button, a Slider, a link text, an on-screen control) at or above the widget
// hit. A press on a widget with no target above it is swallowed: it does not reach what lies
// below. A click is a press and release on the same target.
//
// Screen points are pixels with the origin at the bottom-left corner. Window events arrive
// top-left; taps from the input script arrive in 1280x720 reference pixels and are scaled to
// the screen.
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Object.h"

namespace hm {

class Scene;
class SceneObject;
class Component;
class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.0f};       // screen pixels, bottom-left origin
    Vec2 delta{0.0f};
    Vec2 pressPosition{0.0f};
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
};

struct UiRaycastHit {
    Graphic* graphic = nullptr;
    int order = 0;  // drawing order: higher is on top
};

class EventSystem {
public:
    // Delivers this frame's Input::pointerEvents() to the active scene's interface.
    static void Process(Scene& scene);
    // Every widget under a screen point, topmost first.
    static std::vector<UiRaycastHit> RaycastAll(Scene& scene, const Vec2& screen);
    // The object of the topmost widget under the point, or null.
    static SceneObject* Raycast(Scene& scene, const Vec2& screen);
    // The pointer target that a press at the point would reach, or null.
    static Component* TargetAt(Scene& scene, const Vec2& screen);
    // True while the pointer (0 the mouse, touches from 1) is down on, or the mouse is over, a widget.
    static bool IsPointerOverUi(int pointerId = 0);

    // Window pixels (top-left origin) to screen pixels (bottom-left origin).
    static Vec2 ToScreen(const PointerEvent& e);
    // Drawable pixels per window unit (high-density displays); set by the window backend.
    static void SetWindowScale(const Vec2& scale);

    // Presses the Button on `object` the way the input script's "click" does: false (and a
    // log line) when there is no button or it is not interactable.
    static bool ClickObject(SceneObject& object);
    // Makes Input::Click press buttons (done by the first Button and by the backends).
    static void InstallClickHandler();
    // Forgets pressed and hovered targets.
    static void Reset();
};

}  // namespace hm
