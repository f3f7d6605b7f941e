#pragma once
// Scripted input: JSON lines, each with "frame" and one action, fed into the same input state
// as the keyboard, mouse and controllers. "frame" counts frames as the scene dump does (the
// first frame is 1; 0 means the first frame as well); an action is fed at the start of that
// frame, before the physics steps and Update.
//   {"frame": 10, "click": "Canvas/MissionPanel/Ok"}
//   {"frame": 20, "key": "C", "action": "down"}          (and "up")
//   {"frame": 20, "button": "Mount", "action": "down"}
//   {"frame": 30, "axis": "Vertical", "value": 1.0, "frames": 120}   (no "frames": held on)
//   {"frame": 40, "tap": [640, 360]}                      (canvas reference pixels, 1280x720)
// What the devices did, as `--record-input` writes it (window pixels):
//   {"frame": 50, "pointer": [300, 200], "id": 0, "action": "down"}   ("move" may add "delta")
//   {"frame": 50, "mouse": [310, 205]}                    (the pointer moved, nothing held)
//   {"frame": 51, "scroll": -1}
//   {"frame": 52, "mouse_button": 1, "action": "down"}
//   {"frame": 53, "pad_button": 0, "action": "down"}
//   {"frame": 53, "pad_axis": 1, "value": -0.5}
//   {"frame": 60, "release": "all"}                       (the window lost the focus)
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace hm {

struct ScriptAction {
    enum class Kind { Click, Key, Button, Axis, Tap, Pointer, Mouse, Scroll, MouseButton, PadButton, PadAxis, Release };
    std::uint64_t frame = 0;
    Kind kind = Kind::Click;
    std::string name;  // click path, button or axis name
    KeyCode key = KeyCode::None;
    bool down = true;
    float value = 0.0f;
    int frames = -1;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};  // a pointer move's drag, window pixels
    int id = 0;        // pointer id; mouse, pad button or pad axis number
    int phase = 0;     // a pointer's: 0 down, 1 move, 2 up
    int line = 0;      // in the file, for messages
};

// Feeds one action into the input state, and writes it to the recording if one is on.
void ApplyAction(const ScriptAction& a, std::uint64_t frame);
// One action as a line of an input script (no newline).
std::string ActionLine(const ScriptAction& a, std::uint64_t frame);

// `--record-input FILE`: every action fed, from the devices or a script, as an input script that
// plays the run again (with the same --fixed-step).
class InputRecording {
public:
    // The recording goes to a temporary file beside `file`, renamed over it by Stop.
    static bool Start(const std::filesystem::path& file, std::string* error);
    // Puts the whole recording in place; false with `error` ("FILE cannot be written (...)").
    static bool Stop(std::string* error = nullptr);
    static bool active();
    static void Write(const ScriptAction& a, std::uint64_t frame);
};

class InputScript {
public:
    // Whole file or nothing: the first fault comes back as "FILE:LINE: what is wrong".
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string* error);
    static std::optional<InputScript> Parse(const std::string& text, const std::string& source, std::string* error);

    const std::vector<ScriptAction>& actions() const { return actions_; }
    // Feeds every action due at or before `frame` that has not been fed yet.
    void ApplyDue(std::uint64_t frame);
    bool finished() const { return next_ >= actions_.size(); }

    // The script the input module plays, set up from the command line.
    static void Install(InputScript script);
    static void Uninstall();
    static InputScript* installed();

private:
    std::vector<ScriptAction> actions_;  // in frame order, file order within a frame
    size_t next_ = 0;
};

}  // namespace hm
