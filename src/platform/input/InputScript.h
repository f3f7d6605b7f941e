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
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace hm {

struct ScriptAction {
    enum class Kind { Click, Key, Button, Axis, Tap };
    std::uint64_t frame = 0;
    Kind kind = Kind::Click;
    std::string name;  // click path, button or axis name
    KeyCode key = KeyCode::None;
    bool down = true;
    float value = 0.0f;
    int frames = -1;
    Vec2 position{0.0f};
    int line = 0;  // in the file, for messages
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
