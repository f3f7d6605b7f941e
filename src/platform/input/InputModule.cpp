/*
 * Translates SDL events into ScriptAction values and passes each to ApplyAction, the same entry
 * the input script uses, so live and scripted input take one path into Input and into a running
 * recording. The constructor subscribes HandleEvent to the window backend's events and, when
 * asked, starts controller support; Shutdown undoes both. BeginFrame opens the frame and plays the
 * script lines that are due. Two maps last between events: fingers_ gives a touch a small pointer
 * id while it is down, and pads_ holds the open controllers.
 */
#include "platform/input/InputModule.h"

#include <SDL.h>
#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/engine/Screen.h"
#include "platform/engine/SdlEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
// By physical key position, so WASD sits where it should on any layout.
KeyCode fromScancode(SDL_Scancode sc) {
    // Letters run in the same order in both numberings, so the offset carries over: SDL_SCANCODE_C
    // is 2 past A and gives 'a' + 2 = 99, KeyCode::C.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>('a' + (sc - SDL_SCANCODE_A));
    // SDL puts 0 after 9 while the key codes put it before 1, so 0 cannot join this range and has
    // its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<KeyCode>('1' + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // a phone's back key
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        // HandleEvent drops None, so a key without a code reaches neither Input nor the recording.
        default: return KeyCode::None;
    }
}

// SDL mouse buttons 1 left, 2 middle, 3 right -> 0 left, 2 middle, 1 right.
int mouseButton(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : b - 1; }
}  // namespace

InputModule::InputModule(bool devices) : devices_(devices) {
    // The game answers the phone's back key itself (pause, close, the exit dialog) instead of
    // the system ending the activity. Without devices (headless) SDL is never started: no hint.
    if (devices_) SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // A failure here is not fatal: keyboard, mouse and touch go on, and with devices_ false
    // Shutdown does not quit a subsystem that never started.
    if (devices_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        spdlog::warn("input: no game controller support ({})", SDL_GetError());
        devices_ = false;
    }
    // Subscribes with or without devices. The callback holds `this`, so the subscription has to
    // end before the object does.
    subscription_ = SdlEvents::Subscribe([this](const SDL_Event& e) { HandleEvent(e); });
}

// Shutdown may have run already; a second call finds no subscription, no controllers and devices_
// false, and does nothing.
InputModule::~InputModule() { Shutdown(); }

void InputModule::Shutdown() {
    if (subscription_) SdlEvents::Unsubscribe(subscription_);
    subscription_ = 0;
    // Controllers are closed while their subsystem still runs, hence before the quit below.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (devices_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    devices_ = false;
}

void InputModule::BeginFrame() {
    Input::NewFrame();
    if (InputScript* s = InputScript::installed()) s->ApplyDue(Time::frameCount());
}

void InputModule::HandleEvent(const SDL_Event& e) {
    // Every event becomes the action an input script would give, so a recording plays it again.
    ScriptAction a;
    auto apply = [&](ScriptAction::Kind kind) {
        a.kind = kind;
        ApplyAction(a, Time::frameCount());
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The automatic repeats of a held key are not new presses.
            if (e.key.repeat) break;
            a.key = fromScancode(e.key.keysym.scancode);
            if (a.key == KeyCode::None) break;
            a.down = e.type == SDL_KEYDOWN;
            apply(ScriptAction::Kind::Key);
            break;

        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
            a.position = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // The state is a mask of the held buttons. A drag goes out as a pointer move with its
            // delta, which feeds the look axes; a bare move only places the cursor.
            if (e.motion.state != 0) {
                a.id = 0;
                a.phase = 1;
                a.delta = Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                apply(ScriptAction::Kind::Pointer);
            } else {
                apply(ScriptAction::Kind::Mouse);
            }
            break;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const int b = mouseButton(e.button.button);
            if (b == 0) {
                a.id = 0;
                a.phase = down ? 0 : 2;
                a.position = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                apply(ScriptAction::Kind::Pointer);
            } else if (b > 0 && b < 32) {
                // SDL's button 4 arrives here as 3. The limit matches the 0 to 31 that parseLine
                // accepts, so a recorded line can be read back.
                a.id = b;
                a.down = down;
                apply(ScriptAction::Kind::MouseButton);
            }
            break;
        }

        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            // An event that fills only the whole-notch field still scrolls.
            if (notches == 0.0f) notches = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            a.value = notches;
            apply(ScriptAction::Kind::Scroll);
            break;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            auto it = fingers_.find(finger);
            if (it == fingers_.end()) {
                // A move or lift of a finger that has no id is ignored.
                if (e.type != SDL_FINGERDOWN) break;
                auto used = [&](int x) {
                    for (auto& [f, u] : fingers_)
                        if (u == x) return true;
                    return false;
                };
                // Takes the lowest free id, from 1 because 0 is the mouse: with 1 and 3 in use,
                // the next finger gets 2.
                int id = 1;
                while (used(id)) ++id;
                // parseLine refuses pointer ids above 64. A finger turned away here never enters
                // the map, so its later moves and its lift are dropped too.
                if (id > 64) break;
                it = fingers_.emplace(finger, id).first;
            }
            a.id = it->second;
            a.phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERUP ? 2 : 1;
            // SDL gives touch positions as fractions of the window: x 0.5 in a window 1280 wide
            // becomes pixel 640.
            a.position = Vec2(e.tfinger.x * static_cast<float>(Screen::width()),
                              e.tfinger.y * static_cast<float>(Screen::height()));
            apply(ScriptAction::Kind::Pointer);
            // Frees the id only after the lift has gone out under it.
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
            break;
        }

        case SDL_CONTROLLERDEVICEADDED:
            if (devices_ && SDL_IsGameController(e.cdevice.which)) {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    // Keyed by instance id, because the removal event names the controller that
                    // way, while the added event carries a device index.
                    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    pads_[id] = pad;
                    spdlog::info("input: game controller '{}'", SDL_GameControllerName(pad));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            // Whatever it held is let go.
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                a.id = b;
                a.down = false;
                apply(ScriptAction::Kind::PadButton);
            }
            for (int x = 0; x < SDL_CONTROLLER_AXIS_MAX; ++x) {
                a.id = x;
                a.value = 0.0f;
                apply(ScriptAction::Kind::PadAxis);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button >= 32) break;
            a.id = e.cbutton.button;
            a.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            apply(ScriptAction::Kind::PadButton);
            break;
        case SDL_CONTROLLERAXISMOTION:
            a.id = e.caxis.axis;
            // The raw range is -32768 to 32767, so full negative tilt divides to slightly below
            // -1; unclamped, parseLine would refuse the recorded line.
            a.value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            apply(ScriptAction::Kind::PadAxis);
            break;

        case SDL_WINDOWEVENT:
            // Key releases go to another window once focus is gone, so without this a held key
            // would stay down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) apply(ScriptAction::Kind::Release);
            break;
        default: break;
    }
}

}  // namespace hm
