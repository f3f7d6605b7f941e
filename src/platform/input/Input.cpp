/*
 * Turns keyboard, mouse, touch and controller events into per-frame answers about keys, buttons
 * and axes. The feeding methods write into one shared State, the binding table links key and
 * controller codes to named buttons and axes, and the getters read the result. In each frame
 * NewFrame must run first, then the feeds, then the queries; run after the feeds, it would wipe
 * their presses, releases and movement. Held keys, buttons, stick and pedals carry over from frame
 * to frame until they are released or set again.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <spdlog/spdlog.h>

#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
using Source = InputBinding::Source;

// Who holds a key: the keyboard (and the input script, which stands in for it) or a controller.
constexpr unsigned kByKeyboard = 1;
// The holders are bits of one mask, so a key held by both sources has the value 3 and stays down
// until both let go.
constexpr unsigned kByPad = 2;

// Key and button ramps for "Horizontal"/"Vertical", in units per second.
constexpr float kSensitivity = 3.0f;
// Used when no key or controller button pulls the axis: a full 1.0 falls back to 0 in about a
// third of a second.
constexpr float kGravity = 3.0f;
constexpr float kPadDeadZone = 0.15f;

// A value given by FeedAxis. With frames = 2 it is seen in this frame and the next: the first
// NewFrame counts it down to 1, the second to 0 and removes it.
struct HeldAxis {
    float value = 0.0f;
    int frames = -1;  // -1: until replaced
};
// The eased value of one drive axis, with the frame and the unscaled time at which it last moved.
struct Ramp {
    float value = 0.0f;
    std::uint64_t frame = 0;
    double time = 0.0;
};
// Holds two kinds of data: levels that last (held keys, buttons, stick, pedals, controller axes)
// and per-frame data (the Down and Up sets, press counts, pointer events, movement), which
// NewFrame clears. A new per-frame field has to be cleared there as well.
struct State {
    std::map<int, unsigned> keys;  // key code -> holders
    std::set<int> keysDown, keysUp;
    std::map<int, int> keyPresses;  // key code -> presses this frame (a slow frame can take two)
    std::map<std::string, std::set<int>, std::less<>> buttons;  // name -> holder ids
    std::set<std::string, std::less<>> buttonsDown, buttonsUp;
    std::map<std::string, HeldAxis, std::less<>> axes;
    std::map<std::string, Ramp, std::less<>> ramps;
    float mouseDx = 0, mouseDy = 0, scroll = 0, padDx = 0, padDy = 0;
    Vec2 mouse{0.0f};
    std::set<int> mouseButtons, mouseDown, mouseUp;
    std::vector<PointerEvent> pointers;
    std::set<int> touches;
    std::set<int> padButtons;
    std::map<int, float> padAxes;
    Vec2 stick{0.0f};
    Vec2 pedals{0.0f};
    std::vector<InputBinding> bindings = Input::DefaultBindings();
    std::function<bool(SceneObject&)> click;
    InputDevice device = Input::DefaultDevice();
    unsigned deviceSwitches = 0;
};
// Built on first use. No lock guards the state, so feeds and queries must not run on different
// threads at once.
State& st() {
    static State s;
    return s;
}

// Holder ids of named buttons: 0 direct (script, on-screen), keys and controller buttons apart.
constexpr int kDirectHolder = 0;
// Offsets give each source its own id under a button name: key code 32 holds as 1032, controller
// button 0 as 100000. Releasing one then leaves the other's hold in place.
int keyHolder(int code) { return 1000 + code; }
int padHolder(int button) { return 100000 + button; }

void holdButton(const std::string& name, int holder, bool down) {
    auto& s = st();
    // Creates the entry if the name is new. It stays in the map with an empty set after release,
    // which is why GetButton tests for holders and not just for the name.
    auto& holders = s.buttons[name];
    const bool was = !holders.empty();
    if (down)
        holders.insert(holder);
    else
        holders.erase(holder);
    const bool now = !holders.empty();
    // Only the first holder to arrive and the last to leave make an edge. If a key and a
    // controller button both hold a button, letting go of one reports nothing.
    if (now && !was) s.buttonsDown.insert(name);
    if (!now && was) s.buttonsUp.insert(name);
}

// Adds or removes one source's bit for a key, and passes a real change on to the named buttons
// bound to it. A repeated press from the same source changes no bit, so key repeat adds neither an
// edge nor a press count.
void holdKey(int code, unsigned by, bool down) {
    auto& s = st();
    auto it = s.keys.find(code);
    const unsigned before = it == s.keys.end() ? 0u : it->second;
    const unsigned after = down ? (before | by) : (before & ~by);
    if (after == before) return;
    if (after)
        s.keys[code] = after;
    else
        s.keys.erase(code);
    // The mask was stored above, before this return, so the remaining holder is on record. For
    // example, going from 3 to 2 keeps the key down with no edge.
    if ((after != 0) == (before != 0)) return;  // still held by the other source
    (after ? s.keysDown : s.keysUp).insert(code);
    if (after) ++s.keyPresses[code];
    for (auto& b : s.bindings)
        if (b.source == Source::Key && b.code == code && !b.button.empty())
            holdButton(b.button, keyHolder(code), after != 0);
}

float deadZone(float v) {
    const float a = std::abs(v);
    if (a < kPadDeadZone) return 0.0f;
    return std::copysign(std::min(1.0f, (a - kPadDeadZone) / (1.0f - kPadDeadZone)), v);
}

// Keys and controller buttons feeding `name`: -1, 0 or 1 (or what the table scales them to).
float digital(std::string_view name) {
    auto& s = st();
    float sum = 0.0f;
    for (auto& b : s.bindings) {
        if (b.axis != name) continue;
        if (b.source == Source::Key && s.keys.count(b.code)) sum += b.scale;
        if (b.source == Source::PadButton && s.padButtons.count(b.code)) sum += b.scale;
    }
    // Opposite keys scaled -1 and 1 cancel to 0, and two keys for the same direction still give no
    // more than 1.
    return std::clamp(sum, -1.0f, 1.0f);
}

// Everything analog feeding `name`, this frame.
float analog(std::string_view name) {
    auto& s = st();
    float sum = 0.0f;
    for (auto& b : s.bindings) {
        if (b.axis != name) continue;
        switch (b.source) {
            case Source::PadAxis: {
                auto it = s.padAxes.find(b.code);
                if (it != s.padAxes.end()) sum += deadZone(it->second) * b.scale;
                break;
            }
            case Source::MouseDrag: sum += (b.code == 0 ? s.mouseDx : s.mouseDy) * b.scale; break;
            case Source::Scroll: sum += s.scroll * b.scale; break;
            case Source::TouchPad: sum += (b.code == 0 ? s.padDx : s.padDy) * b.scale; break;
            case Source::Stick: sum += (b.code == 0 ? s.stick.x : s.stick.y) * b.scale; break;
            case Source::Pedal: sum += (b.code == 0 ? s.pedals.x : s.pedals.y) * b.scale; break;
            default: break;
        }
    }
    // A value from FeedAxis is added unscaled, and it needs no binding for its name.
    auto it = s.axes.find(name);
    if (it != s.axes.end()) sum += it->second.value;
    return sum;
}

// Just these two axes are eased by ramp and limited to -1..1. Others, such as ones fed by mouse
// movement, may go beyond that range.
bool isDriveAxis(std::string_view name) { return name == "Horizontal" || name == "Vertical"; }

// Moves the key ramp of `name` once per frame, by the real time since it last moved.
float ramp(std::string_view name) {
    auto& s = st();
    auto it = s.ramps.find(name);
    // A ramp first asked for this frame still moves by this frame's time.
    if (it == s.ramps.end())
        it = s.ramps.emplace(std::string(name), Ramp{0.0f, 0, Time::unscaledTime() - Time::unscaledDeltaTime()}).first;
    Ramp& r = it->second;
    // Later reads in the same frame get the same value, so the number of callers does not speed up
    // the ramp.
    if (r.frame == Time::frameCount() && r.frame != 0) return r.value;
    // Covers the whole time since the last read, so an axis left unread for 0.2 s can move by up
    // to 0.6 at once. Unscaled time keeps it independent of the game's time scale.
    const float dt = static_cast<float>(std::max(0.0, Time::unscaledTime() - r.time));
    r.frame = Time::frameCount();
    r.time = Time::unscaledTime();
    const float target = digital(name);
    // Reversing starts again from 0: at 0.6 with the target now -1, a 0.1 s step gives -0.3 rather
    // than 0.3.
    if (target != 0.0f && r.value != 0.0f && (target > 0.0f) != (r.value > 0.0f)) r.value = 0.0f;  // snap
    const float rate = target != 0.0f ? kSensitivity : kGravity;
    // The min and max stop the step at the target, so a long frame cannot overshoot it.
    if (r.value < target)
        r.value = std::min(target, r.value + rate * dt);
    else
        r.value = std::max(target, r.value - rate * dt);
    return r.value;
}
}  // namespace

// Takes keys at their full value at once, without the ramp that GetAxis applies.
float Input::GetAxisRaw(std::string_view name) {
    const float v = digital(name) + analog(name);
    return isDriveAxis(name) ? std::clamp(v, -1.0f, 1.0f) : v;
}

// Only the digital part is eased; analog input is added at its present value, and the sum is
// limited again because both together can pass 1.
float Input::GetAxis(std::string_view name) {
    if (!isDriveAxis(name)) return GetAxisRaw(name);
    return std::clamp(ramp(name) + analog(name), -1.0f, 1.0f);
}

bool Input::GetKey(KeyCode k) { return st().keys.count(static_cast<int>(k)) > 0; }
// A key pressed and released within one frame shows up here and in GetKeyUp, although GetKey is
// already false by then.
bool Input::GetKeyDown(KeyCode k) { return st().keysDown.count(static_cast<int>(k)) > 0; }
int Input::GetKeyPresses(KeyCode k) {
    const auto& p = st().keyPresses;
    const auto it = p.find(static_cast<int>(k));
    return it == p.end() ? 0 : it->second;
}
bool Input::GetKeyUp(KeyCode k) { return st().keysUp.count(static_cast<int>(k)) > 0; }

bool Input::GetButton(std::string_view name) {
    auto& b = st().buttons;
    auto it = b.find(name);
    return it != b.end() && !it->second.empty();
}
bool Input::GetButtonDown(std::string_view name) { return st().buttonsDown.count(name) > 0; }
bool Input::GetButtonUp(std::string_view name) { return st().buttonsUp.count(name) > 0; }

Vec2 Input::mousePosition() { return st().mouse; }
bool Input::GetMouseButton(int b) { return st().mouseButtons.count(b) > 0; }
bool Input::GetMouseButtonDown(int b) { return st().mouseDown.count(b) > 0; }
bool Input::GetMouseButtonUp(int b) { return st().mouseUp.count(b) > 0; }
const std::vector<PointerEvent>& Input::pointerEvents() { return st().pointers; }
int Input::touchCount() { return static_cast<int>(st().touches.size()); }
Vec2 Input::stick() { return st().stick; }
Vec2 Input::pedals() { return st().pedals; }

void Input::NewFrame() {
    auto& s = st();
    s.keysDown.clear();
    s.keysUp.clear();
    s.keyPresses.clear();
    s.buttonsDown.clear();
    s.buttonsUp.clear();
    s.mouseDown.clear();
    s.mouseUp.clear();
    s.pointers.clear();
    s.mouseDx = s.mouseDy = s.scroll = s.padDx = s.padDy = 0.0f;
    for (auto it = s.axes.begin(); it != s.axes.end();) {
        // An entry fed with a frame count of zero or less is never counted down and stays until it
        // is fed again.
        if (it->second.frames > 0 && --it->second.frames == 0)
            it = s.axes.erase(it);
        else
            ++it;
    }
}

InputDevice Input::DefaultDevice() {
#if defined(__ANDROID__)
    return InputDevice::Touch;
#else
    return InputDevice::KeysAndMouse;
#endif
}

InputDevice Input::lastDevice() { return st().device; }

// Grows by one at each real change of device, so a caller can notice a switch by comparing it with
// an earlier value.
unsigned Input::deviceSwitches() { return st().deviceSwitches; }

void Input::SetLastDevice(InputDevice d) {
    auto& s = st();
    if (s.device == d) return;
    s.device = d;
    ++s.deviceSwitches;
}

void Input::FeedKey(KeyCode k, bool down) {
    if (k == KeyCode::None) return;
    // Only a press changes the device; a late release from the keyboard does not take it back from
    // a controller.
    if (down) SetLastDevice(InputDevice::KeysAndMouse);
    holdKey(static_cast<int>(k), kByKeyboard, down);
}

// Leaves the last device alone, as FeedAxis does, since direct feeds do not tell which device is
// in use.
void Input::FeedButton(std::string_view name, bool down) { holdButton(std::string(name), kDirectHolder, down); }

void Input::FeedAxis(std::string_view name, float value, int frames) {
    // A NaN or infinity would spoil the sum in analog, and through it each read of the axis while
    // the value is held.
    if (!std::isfinite(value)) {
        spdlog::error("Input: axis '{}' fed a value that is not a number", name);
        return;
    }
    // Replaces the earlier value and its frame count rather than adding to them.
    st().axes[std::string(name)] = HeldAxis{value, frames};
}

// Adds up, because several movement events can arrive in one frame; NewFrame sets the sums back to
// zero.
void Input::FeedMouseDelta(float dx, float dy) {
    if (dx != 0 || dy != 0) SetLastDevice(InputDevice::KeysAndMouse);
    st().mouseDx += dx;
    st().mouseDy += dy;
}

void Input::FeedScroll(float notches) {
    if (notches != 0) SetLastDevice(InputDevice::KeysAndMouse);
    st().scroll += notches;
}

void Input::FeedTouchPad(float dx, float dy) {
    if (dx != 0 || dy != 0) SetLastDevice(InputDevice::Touch);
    st().padDx += dx;
    st().padDy += dy;
}

// Sets a level, not a movement: the stick keeps this position over later frames until it is set
// again or ReleaseAll centres it. Returning to the centre does not count as using the touch
// device.
void Input::SetStick(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (v != Vec2(0.0f)) SetLastDevice(InputDevice::Touch);
    st().stick = glm::clamp(v, Vec2(-1.0f), Vec2(1.0f));
}

void Input::SetPedals(float gas, float brake) {
    if (!std::isfinite(gas) || !std::isfinite(brake)) return;
    if (gas > 0 || brake > 0) SetLastDevice(InputDevice::Touch);
    st().pedals = Vec2(std::clamp(gas, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f));
}

// Pointer id 0 is the mouse and the other ids are touches. Each event is also queued for
// pointerEvents until the next NewFrame.
void Input::FeedPointer(const PointerEvent& e) {
    auto& s = st();
    s.pointers.push_back(e);
    if (e.phase == PointerEvent::Phase::Down) SetLastDevice(e.id == 0 ? InputDevice::KeysAndMouse : InputDevice::Touch);
    if (e.id == 0) {
        if (!e.referencePixels) s.mouse = e.position;
        // The set insert succeeds only if the button was up, so a press that also arrives through
        // FeedMouseButton makes no second edge.
        if (e.phase == PointerEvent::Phase::Down && s.mouseButtons.insert(0).second) s.mouseDown.insert(0);
        if (e.phase == PointerEvent::Phase::Up && s.mouseButtons.erase(0)) s.mouseUp.insert(0);
    } else {
        if (e.phase == PointerEvent::Phase::Down) s.touches.insert(e.id);
        if (e.phase == PointerEvent::Phase::Up) s.touches.erase(e.id);
    }
}

void Input::FeedMouseButton(int button, bool down) {
    auto& s = st();
    if (down) SetLastDevice(InputDevice::KeysAndMouse);
    if (down && s.mouseButtons.insert(button).second) s.mouseDown.insert(button);
    if (!down && s.mouseButtons.erase(button)) s.mouseUp.insert(button);
}

void Input::SetMousePosition(Vec2 p) { st().mouse = p; }

void Input::FeedPadButton(int button, bool down) {
    auto& s = st();
    const bool was = s.padButtons.count(button) > 0;
    // A repeated state is dropped, so the bindings below see each press and release once.
    if (was == down) return;
    if (down) SetLastDevice(InputDevice::Controller);
    if (down)
        s.padButtons.insert(button);
    else
        s.padButtons.erase(button);
    for (auto& b : s.bindings) {
        if (b.source != Source::PadButton || b.code != button) continue;
        if (!b.button.empty()) holdButton(b.button, padHolder(button), down);
        // The button can also act as a key. It is held under kByPad, so letting go does not
        // release the same key on the keyboard.
        if (b.key != KeyCode::None) holdKey(static_cast<int>(b.key), kByPad, down);
    }
}

void Input::FeedPadAxis(int axis, float value) {
    if (!std::isfinite(value)) return;
    // A resting stick drifts a little; only a deliberate push says the controller is in use.
    if (std::abs(value) > 0.5f) SetLastDevice(InputDevice::Controller);
    // Stored without the dead zone, which analog applies when the axis is read.
    st().padAxes[axis] = std::clamp(value, -1.0f, 1.0f);
}

// Lets go of everything held and reports the releases as Up edges in the current frame. The key
// ramps are not reset, so a drive axis eases back to 0.
void Input::ReleaseAll() {
    auto& s = st();
    // Walks a copy, because FeedPadButton erases from the set. Controller buttons go first so that
    // the keys they hold are released through their bindings.
    for (int b : std::set<int>(s.padButtons)) FeedPadButton(b, false);
    std::vector<int> held;
    // The codes are collected first because holdKey erases from the map being walked.
    for (auto& [code, by] : s.keys) held.push_back(code);
    for (int code : held) {
        holdKey(code, kByKeyboard, false);
        holdKey(code, kByPad, false);
    }
    // What is left here are holds with no key or controller button behind them, such as those from
    // FeedButton.
    for (auto& [name, holders] : s.buttons)
        if (!holders.empty()) {
            holders.clear();
            s.buttonsUp.insert(name);
        }
    for (int b : std::set<int>(s.mouseButtons)) FeedMouseButton(b, false);
    s.padAxes.clear();
    s.stick = s.pedals = Vec2(0.0f);
}

const std::vector<InputBinding>& Input::bindings() { return st().bindings; }

void Input::SetBindings(std::vector<InputBinding> table) {
    // Must come before the swap: a button held through the old table could otherwise keep its
    // holder, as a later release would look only at the new table's names.
    ReleaseAll();
    st().bindings = std::move(table);
}

// Looks only at the binding table, so an axis that exists only through FeedAxis is not known here
// even though it can be read.
bool Input::IsKnownAxis(std::string_view name) {
    for (auto& b : st().bindings)
        if (b.axis == name) return true;
    return false;
}

bool Input::IsKnownButton(std::string_view name) {
    for (auto& b : st().bindings)
        if (b.button == name) return true;
    return false;
}

void Input::SetClickHandler(std::function<bool(SceneObject&)> handler) { st().click = std::move(handler); }

bool Input::Click(std::string_view path) {
    Scene* scene = SceneManager::GetActiveScene();
    SceneObject* o = scene ? scene->Find(path, true) : nullptr;
    if (!o) {
        spdlog::warn("click: no object at '{}'", path);
        return false;
    }
    // The overload below makes the same check without a message; testing here lets the warning
    // name the path.
    if (!o->activeInHierarchy()) {
        spdlog::warn("click: '{}' is inactive", path);
        return false;
    }
    return Click(*o);
}

bool Input::Click(SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    if (!st().click) {
        spdlog::warn("click: no user interface to press '{}'", o.name);
        return false;
    }
    return st().click(o);
}

// Puts the whole state back to its defaults, bindings and device count included, but carries the
// click handler over, so the user interface need not register again.
void Input::Reset() {
    auto click = std::move(st().click);
    st() = State{};
    st().click = std::move(click);
}

}  // namespace hm
