#include "platform/input/InputModule.h"

#include <SDL.h>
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
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>('a' + (sc - SDL_SCANCODE_A));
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
        default: return KeyCode::None;
    }
}

// SDL mouse buttons 1 left, 2 middle, 3 right -> 0 left, 2 middle, 1 right.
int mouseButton(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : b - 1; }
}  // namespace

InputModule::InputModule(bool devices) : devices_(devices) {
    // The game answers the phone's back key itself (pause, close, the exit dialog) instead of
    // the system ending the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (devices_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        spdlog::warn("input: no game controller support ({})", SDL_GetError());
        devices_ = false;
    }
    subscription_ = SdlEvents::Subscribe([this](const SDL_Event& e) { HandleEvent(e); });
}

InputModule::~InputModule() { Shutdown(); }

void InputModule::Shutdown() {
    if (subscription_) SdlEvents::Unsubscribe(subscription_);
    subscription_ = 0;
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
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            Input::FeedKey(fromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;

        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
            Input::SetMousePosition(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            if (e.motion.state != 0) {
                Input::FeedMouseDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                PointerEvent p;
                p.id = 0;
                p.phase = PointerEvent::Phase::Move;
                p.position = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                Input::FeedPointer(p);
            }
            break;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const int b = mouseButton(e.button.button);
            if (b == 0) {
                PointerEvent p;
                p.id = 0;
                p.phase = down ? PointerEvent::Phase::Down : PointerEvent::Phase::Up;
                p.position = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Input::FeedPointer(p);
            } else {
                Input::FeedMouseButton(b, down);
            }
            break;
        }

        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            if (notches == 0.0f) notches = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            Input::FeedScroll(notches);
            break;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            auto it = fingers_.find(finger);
            if (it == fingers_.end()) {
                if (e.type != SDL_FINGERDOWN) break;
                auto used = [&](int x) {
                    for (auto& [f, u] : fingers_)
                        if (u == x) return true;
                    return false;
                };
                int id = 1;
                while (used(id)) ++id;
                it = fingers_.emplace(finger, id).first;
            }
            PointerEvent p;
            p.id = it->second;
            p.phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                      : e.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                               : PointerEvent::Phase::Move;
            p.position = Vec2(e.tfinger.x * static_cast<float>(Screen::width()),
                              e.tfinger.y * static_cast<float>(Screen::height()));
            Input::FeedPointer(p);
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
            break;
        }

        case SDL_CONTROLLERDEVICEADDED:
            if (devices_ && SDL_IsGameController(e.cdevice.which)) {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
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
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) Input::FeedPadButton(b, false);
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) Input::FeedPadAxis(a, 0.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Input::FeedPadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            Input::FeedPadAxis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
            break;

        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::ReleaseAll();
            break;
        default: break;
    }
}

}  // namespace hm
