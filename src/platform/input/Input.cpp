#include "platform/input/Input.h"

#include <algorithm>
#include <map>
#include <set>
#include <spdlog/spdlog.h>

#include "platform/scene/SceneManager.h"

namespace hm {

namespace {
struct HeldAxis {
    float value = 0.0f;
    int frames = -1;  // -1: until replaced
};
struct State {
    std::set<int> keys, keysDown, keysUp;
    std::map<std::string, bool, std::less<>> buttons;
    std::set<std::string, std::less<>> buttonsDown, buttonsUp;
    std::map<std::string, HeldAxis, std::less<>> axes;
    float mouseDx = 0, mouseDy = 0, scroll = 0;
    Vec2 mouse{0.0f};
    std::set<int> mouseButtons, mouseDown, mouseUp;
    std::vector<PointerEvent> pointers;
    std::set<int> touches;
    std::function<bool(SceneObject&)> click;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

float Input::GetAxisRaw(std::string_view name) {
    auto& s = st();
    // Look axes: one unit per 10 pixels of drag.
    if (name == "Mouse X") {
        auto it = s.axes.find(name);
        return s.mouseDx / 10.0f + (it != s.axes.end() ? it->second.value : 0.0f);
    }
    if (name == "Mouse Y") {
        auto it = s.axes.find(name);
        return s.mouseDy / 10.0f + (it != s.axes.end() ? it->second.value : 0.0f);
    }
    if (name == "Mouse ScrollWheel") return s.scroll * 0.1f;
    auto it = s.axes.find(name);
    return it != s.axes.end() ? std::clamp(it->second.value, -1.0f, 1.0f) : 0.0f;
}

float Input::GetAxis(std::string_view name) { return GetAxisRaw(name); }

bool Input::GetKey(KeyCode k) { return st().keys.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyDown(KeyCode k) { return st().keysDown.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return st().keysUp.count(static_cast<int>(k)) > 0; }

bool Input::GetButton(std::string_view name) {
    auto& b = st().buttons;
    auto it = b.find(name);
    return it != b.end() && it->second;
}
bool Input::GetButtonDown(std::string_view name) { return st().buttonsDown.count(name) > 0; }
bool Input::GetButtonUp(std::string_view name) { return st().buttonsUp.count(name) > 0; }

Vec2 Input::mousePosition() { return st().mouse; }
bool Input::GetMouseButton(int b) { return st().mouseButtons.count(b) > 0; }
bool Input::GetMouseButtonDown(int b) { return st().mouseDown.count(b) > 0; }
bool Input::GetMouseButtonUp(int b) { return st().mouseUp.count(b) > 0; }
const std::vector<PointerEvent>& Input::pointerEvents() { return st().pointers; }
int Input::touchCount() { return static_cast<int>(st().touches.size()); }

void Input::NewFrame() {
    auto& s = st();
    s.keysDown.clear();
    s.keysUp.clear();
    s.buttonsDown.clear();
    s.buttonsUp.clear();
    s.mouseDown.clear();
    s.mouseUp.clear();
    s.pointers.clear();
    s.mouseDx = s.mouseDy = s.scroll = 0.0f;
    for (auto it = s.axes.begin(); it != s.axes.end();) {
        if (it->second.frames > 0 && --it->second.frames == 0)
            it = s.axes.erase(it);
        else
            ++it;
    }
}

void Input::FeedKey(KeyCode k, bool down) {
    auto& s = st();
    const int code = static_cast<int>(k);
    if (down) {
        if (s.keys.insert(code).second) s.keysDown.insert(code);
    } else if (s.keys.erase(code)) {
        s.keysUp.insert(code);
    }
}

void Input::FeedButton(std::string_view name, bool down) {
    auto& s = st();
    bool& held = s.buttons[std::string(name)];
    if (down && !held) s.buttonsDown.insert(std::string(name));
    if (!down && held) s.buttonsUp.insert(std::string(name));
    held = down;
}

void Input::FeedAxis(std::string_view name, float value, int frames) {
    st().axes[std::string(name)] = HeldAxis{value, frames};
}

void Input::FeedMouseDelta(float dx, float dy) {
    st().mouseDx += dx;
    st().mouseDy += dy;
}

void Input::FeedScroll(float notches) { st().scroll += notches; }

void Input::FeedPointer(const PointerEvent& e) {
    auto& s = st();
    s.pointers.push_back(e);
    if (e.id == 0) {
        if (!e.referencePixels) s.mouse = e.position;
        if (e.phase == PointerEvent::Phase::Down && s.mouseButtons.insert(0).second) s.mouseDown.insert(0);
        if (e.phase == PointerEvent::Phase::Up && s.mouseButtons.erase(0)) s.mouseUp.insert(0);
    } else {
        if (e.phase == PointerEvent::Phase::Down) s.touches.insert(e.id);
        if (e.phase == PointerEvent::Phase::Up) s.touches.erase(e.id);
    }
}

void Input::SetMousePosition(Vec2 p) { st().mouse = p; }

void Input::SetClickHandler(std::function<bool(SceneObject&)> handler) { st().click = std::move(handler); }

bool Input::Click(std::string_view path) {
    Scene* scene = SceneManager::GetActiveScene();
    SceneObject* o = scene ? scene->Find(path, true) : nullptr;
    if (!o) {
        spdlog::warn("click: no object at '{}'", path);
        return false;
    }
    if (!o->activeInHierarchy()) {
        spdlog::warn("click: '{}' is inactive", path);
        return false;
    }
    if (!st().click) {
        spdlog::warn("click: no user interface to press '{}'", path);
        return false;
    }
    return st().click(*o);
}

void Input::Reset() {
    auto click = std::move(st().click);
    st() = State{};
    st().click = std::move(click);
}

}  // namespace hm
