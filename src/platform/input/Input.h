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

// A mouse button or touch this frame, in window pixels from the top-left corner; taps from
// the input script come in canvas reference pixels (1280x720) and say so.
struct PointerEvent {
    enum class Phase { Down, Move, Up };
    int id = 0;  // 0 the mouse, 1 and up touches
    Phase phase = Phase::Down;
    Vec2 position{0.0f};
    bool referencePixels = false;
};

class Input {
public:
    // Game side.
    static float GetAxis(std::string_view name);     // smoothed (keys ramp), -1..1 for the sticks
    static float GetAxisRaw(std::string_view name);  // unsmoothed
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);  // went down this frame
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
    static void FeedMouseDelta(float dxPixels, float dyPixels);
    static void FeedScroll(float notches);
    static void FeedPointer(const PointerEvent& e);
    static void SetMousePosition(Vec2 p);

    // Pressing a button by scene path (the input script's "click"); the user interface installs
    // the handler. Returns false when nothing was pressed.
    static void SetClickHandler(std::function<bool(SceneObject&)> handler);
    static bool Click(std::string_view path);

    static void Reset();
};

}  // namespace hm
