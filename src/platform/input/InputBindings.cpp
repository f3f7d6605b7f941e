// The default bindings table and key names.
#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/input/Input.h"

namespace hm {

namespace {
using Source = InputBinding::Source;

// The button name stays empty and the key stays None, so such a row feeds nothing but its axis.
InputBinding toAxis(Source s, int code, const char* axis, float scale) {
    InputBinding b;
    b.source = s;
    b.code = code;
    b.axis = axis;
    b.scale = scale;
    return b;
}
// A row made here has no axis, so its scale of 1 is left at the default and plays no part.
InputBinding toButton(Source s, int code, const char* button) {
    InputBinding b;
    b.source = s;
    b.code = code;
    b.button = button;
    return b;
}
InputBinding toKey(int padButton, KeyCode k) {
    InputBinding b;
    b.source = Source::PadButton;
    b.code = padButton;
    b.key = k;
    return b;
}
int key(KeyCode k) { return static_cast<int>(k); }
}  // namespace

// Builds a new table on each call, so a caller may change its copy freely. Several rows may feed
// one axis, and one input may have several rows: controller button A both holds "Handbrake" and
// stands in for Return. The negative scales turn sources that count down as positive: a left stick
// pushed fully up reads -1, and -1 * -1.0 gives +1 on "Vertical"; a mouse drag of 10 pixels down
// gives 10 * -0.1 = -1 on "Mouse Y".
std::vector<InputBinding> Input::DefaultBindings() {
    return {
        // Keyboard: W/Up throttle, S/Down brake and reverse, A/D or Left/Right steer, Space the
        // handbrake, E "Mount". F (machine switch), C (camera) and Escape (pause) are read as keys.
        toAxis(Source::Key, key(KeyCode::W), "Vertical", 1.0f),
        toAxis(Source::Key, key(KeyCode::UpArrow), "Vertical", 1.0f),
        toAxis(Source::Key, key(KeyCode::S), "Vertical", -1.0f),
        toAxis(Source::Key, key(KeyCode::DownArrow), "Vertical", -1.0f),
        toAxis(Source::Key, key(KeyCode::D), "Horizontal", 1.0f),
        toAxis(Source::Key, key(KeyCode::RightArrow), "Horizontal", 1.0f),
        toAxis(Source::Key, key(KeyCode::A), "Horizontal", -1.0f),
        toAxis(Source::Key, key(KeyCode::LeftArrow), "Horizontal", -1.0f),
        toButton(Source::Key, key(KeyCode::Space), "Handbrake"),
        toButton(Source::Key, key(KeyCode::E), "Mount"),

        // Mouse drag and wheel; the look axes count up and right as positive.
        toAxis(Source::MouseDrag, 0, "Mouse X", 0.1f),
        toAxis(Source::MouseDrag, 1, "Mouse Y", -0.1f),
        toAxis(Source::Scroll, 0, "Mouse ScrollWheel", 0.1f),

        // Game controller: left stick and triggers drive, right stick looks, face buttons act.
        toAxis(Source::PadAxis, SDL_CONTROLLER_AXIS_LEFTX, "Horizontal", 1.0f),
        toAxis(Source::PadAxis, SDL_CONTROLLER_AXIS_LEFTY, "Vertical", -1.0f),
        toAxis(Source::PadAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "Vertical", 1.0f),
        toAxis(Source::PadAxis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, "Vertical", -1.0f),
        toAxis(Source::PadAxis, SDL_CONTROLLER_AXIS_RIGHTX, "Mouse X", 0.25f),
        toAxis(Source::PadAxis, SDL_CONTROLLER_AXIS_RIGHTY, "Mouse Y", -0.25f),
        toAxis(Source::PadButton, SDL_CONTROLLER_BUTTON_DPAD_UP, "Vertical", 1.0f),
        toAxis(Source::PadButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Vertical", -1.0f),
        toAxis(Source::PadButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Horizontal", 1.0f),
        toAxis(Source::PadButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Horizontal", -1.0f),
        toButton(Source::PadButton, SDL_CONTROLLER_BUTTON_A, "Handbrake"),
        toButton(Source::PadButton, SDL_CONTROLLER_BUTTON_B, "Brake"),
        toButton(Source::PadButton, SDL_CONTROLLER_BUTTON_X, "Mount"),
        toKey(SDL_CONTROLLER_BUTTON_A, KeyCode::Return),  // and OK on the shown banner
        toKey(SDL_CONTROLLER_BUTTON_Y, KeyCode::F),
        toKey(SDL_CONTROLLER_BUTTON_BACK, KeyCode::C),
        toKey(SDL_CONTROLLER_BUTTON_START, KeyCode::Escape),

        // On-screen controls: the stick steers and drives, the pedals drive and brake, the
        // touch pad looks like the mouse.
        toAxis(Source::Stick, 0, "Horizontal", 1.0f),
        toAxis(Source::Stick, 1, "Vertical", 1.0f),
        toAxis(Source::Pedal, 0, "Vertical", 1.0f),
        toAxis(Source::Pedal, 1, "Vertical", -1.0f),
        toAxis(Source::TouchPad, 0, "Mouse X", 0.1f),
        toAxis(Source::TouchPad, 1, "Mouse Y", -0.1f),
    };
}

// Tries the forms in turn: a single letter or digit, the table of names, F1 to F12, then "alpha"
// with a digit. An empty name passes through all of them and ends as None.
KeyCode Input::KeyFromName(std::string_view name) {
    std::string n(name);
    if (n.size() == 1) {
        // tolower is undefined for negative values, which a plain char may hold, hence the detour
        // through unsigned char.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(n[0])));
        // Letter key codes are their lower-case characters, so "C" becomes 'c', which is 99 and
        // equals KeyCode::C.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        // Digits work the same way: '7' is 55, the value of Alpha7 (48 + 7).
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
    }
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Named {
        const char* name;
        KeyCode key;
    };
    // The names must be lower case, since the input has been lowered by now. Several spellings may
    // share a key; a plain "shift" or "ctrl" means the left one.
    static const Named names[] = {
        {"space", KeyCode::Space},         {"escape", KeyCode::Escape},       {"esc", KeyCode::Escape},
        {"return", KeyCode::Return},       {"enter", KeyCode::Return},        {"tab", KeyCode::Tab},
        {"backspace", KeyCode::Backspace}, {"up", KeyCode::UpArrow},          {"uparrow", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},      {"downarrow", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
        {"leftarrow", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},    {"rightarrow", KeyCode::RightArrow},
        {"leftshift", KeyCode::LeftShift}, {"shift", KeyCode::LeftShift},     {"leftcontrol", KeyCode::LeftControl},
        {"ctrl", KeyCode::LeftControl},
    };
    for (auto& e : names)
        if (n == e.name) return e.key;
    // With at most three characters there are one or two after the 'f'. "f12" gives 12 and so 282
    // + 12 - 1 = 293, which is F12; "f0" and "f13" miss the range and fall through.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        const int f = std::atoi(n.c_str() + 1);
        if (f >= 1 && f <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
    }
    // rfind with position 0 tests just the start of the string. In "alpha3" the character at index
    // 5 is '3', whose code 51 is Alpha3.
    if (n.size() == 6 && n.rfind("alpha", 0) == 0 && n[5] >= '0' && n[5] <= '9') return static_cast<KeyCode>(n[5]);
    return KeyCode::None;
}

}  // namespace hm
