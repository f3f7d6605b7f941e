#pragma once
// Player input as the game reads it: virtual axes, keys by key code, named buttons, the mouse
// and touches. Keyboard, mouse, touch, game controllers, the on-screen controls and the input
// script all feed this one state, so the game cannot tell them apart.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Transform.h"

namespace hm {

class SceneObject;

// Key codes the game uses (letters are their lower-case character: C is 99).
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 304,
    LeftControl = 306,
};

// One row of the bindings table: a physical input and what it feeds. Keys always count as
// themselves as well (GetKey); a row adds a virtual axis, a named button or a stand-in key.
struct InputBinding {
    enum class Source {
        Key,         // code: KeyCode
        PadButton,   // code: SDL_GameControllerButton
        PadAxis,     // code: SDL_GameControllerAxis; sticks -1..1 (down and right positive), triggers 0..1
        MouseDrag,   // code 0 x, 1 y: window pixels moved with a mouse button held (y down)
        Scroll,      // code 0: wheel notches (up positive)
        TouchPad,    // code 0 x, 1 y: the on-screen look pad, window pixels dragged (y down)
        Stick,       // code 0 x, 1 y: the on-screen stick, -1..1 (y up)
        Pedal,       // code 0 gas, 1 brake: the on-screen pedals, 0..1
    };
    Source source = Source::Key;
    int code = 0;
    std::string axis;         // virtual axis it feeds ("" none)
    float scale = 1.0f;       // keys and buttons: the axis value while held; others: a factor
    std::string button;       // named button it holds ("" none)
    KeyCode key = KeyCode::None;  // key it stands in for (controller buttons)
};

// A mouse button or touch this frame, in window pixels from the top-left corner; taps from
// the input script come in canvas reference pixels (1280x720) and say so.
struct PointerEvent {
    enum class Phase { Down, Move, Up };
    int id = 0;  // 0 the mouse, 1 and up touches
    Phase phase = Phase::Down;
    Vec2 position{0.0f};
    bool referencePixels = false;
};

// The kind of device the player used last: what the game's prompts name ("tap DROP", "press
// Mount (E)"). A key, the mouse, a controller's button or a stick past half way, and a touch
// (or a use of the on-screen controls) each switch it; the input script's named buttons,
// axes and clicks leave it.
enum class InputDevice { Touch, KeysAndMouse, Controller };

// "Horizontal" and "Vertical" from keys and buttons ramp (GetAxis) at 3 units per second
// toward the pressed value and snap to 0 when reversed; sticks, pedals and held axes are analog
// and added unsmoothed. "Mouse X" and "Mouse Y" (right and up positive) take 1 unit per 10
// pixels of mouse drag or touch-pad drag and 0.25 per frame from a controller's right stick at
// full tilt; "Mouse ScrollWheel" is 0.1 per wheel notch.
class Input {
public:
    // Game side.
    static float GetAxis(std::string_view name);     // smoothed (keys ramp), -1..1 for the sticks
    static float GetAxisRaw(std::string_view name);  // unsmoothed
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);  // went down this frame
    static int GetKeyPresses(KeyCode k);  // times it went down this frame (pressed, let go, pressed)
    static bool GetKeyUp(KeyCode k);
    static bool GetKeyDown(int keyCode) { return GetKeyDown(static_cast<KeyCode>(keyCode)); }
    static bool GetButton(std::string_view name);  // "Mount", "Brake", "Handbrake", ...
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static Vec2 mousePosition();  // window pixels, top-left origin
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static const std::vector<PointerEvent>& pointerEvents();  // this frame's, in order
    static int touchCount();

    // Backend side: start of a frame, then the events of the frame.
    static void NewFrame();
    static void FeedKey(KeyCode k, bool down);
    static void FeedButton(std::string_view name, bool down);
    // Holds a virtual axis at `value` for `frames` frames (-1: until set again).
    static void FeedAxis(std::string_view name, float value, int frames = -1);
    // Mouse moved with a button held, window pixels (y down); feeds the look axes.
    static void FeedMouseDelta(float dxPixels, float dyPixels);
    static void FeedScroll(float notches);
    static void FeedPointer(const PointerEvent& e);
    static void SetMousePosition(Vec2 p);
    // Mouse buttons other than the left one (the left one comes as pointer events, id 0).
    static void FeedMouseButton(int button, bool down);
    // Game controllers, as SDL numbers them; several controllers merge into one.
    static void FeedPadButton(int button, bool down);
    static void FeedPadAxis(int axis, float value);
    // Lets go of every held key, button and controller input (the window lost focus).
    static void ReleaseAll();

    // On-screen controls: the touch user interface calls these while its widgets are used.
    static void SetStick(Vec2 value);               // -1..1 each, y up; zero when let go
    static void SetPedals(float gas, float brake);  // 0..1 each
    static void FeedTouchPad(float dxPixels, float dyPixels);  // this frame's drag on the look pad
    static Vec2 stick();
    static Vec2 pedals();  // x gas, y brake

    // The bindings table (rebindable); Reset restores the default one.
    static const std::vector<InputBinding>& bindings();
    static void SetBindings(std::vector<InputBinding> table);
    static std::vector<InputBinding> DefaultBindings();
    // Axis and button names the bindings know (the input script is checked against them).
    static bool IsKnownAxis(std::string_view name);
    static bool IsKnownButton(std::string_view name);
    // "C", "Space", "Escape", "Up", "F1", ... (letters either case); KeyCode::None if unknown.
    static KeyCode KeyFromName(std::string_view name);

    // Pressing a button by scene path (the input script's "click"); the user interface installs
    // the handler. Returns false when nothing was pressed.
    static void SetClickHandler(std::function<bool(SceneObject&)> handler);
    static bool Click(std::string_view path);
    // Presses the Button of `o` as a player would: not when it is inactive.
    static bool Click(SceneObject& o);

    // The device used last; before any input, the one the platform is played with (a
    // phone's touch screen, a computer's keys).
    static InputDevice lastDevice();
    static void SetLastDevice(InputDevice d);
    static InputDevice DefaultDevice();
    // Counts the switches of lastDevice, so a label can tell it must say something else.
    static unsigned deviceSwitches();

    static void Reset();
};

}  // namespace hm
