/*
 * Reads input scripts of one JSON object per line, feeds their actions to Input when their frames
 * come, and writes input out in the same format. Parse checks the text and sorts the actions by
 * frame, ApplyDue walks them with a cursor, and ApplyAction carries out one. ApplyAction also
 * hands the action to InputRecording::Write, so scripted and device input both land in a running
 * recording. parseLine and ActionLine are the two directions of one format and have to change
 * together. The installed script and the current recording each sit in a function-local static
 * that is null when there is none.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "platform/base/FileRead.h"
#include "platform/base/FileWrite.h"
#include "platform/base/StrictJson.h"

namespace hm {

namespace {
using nlohmann::json;

std::unique_ptr<InputScript>& slot() {
    static std::unique_ptr<InputScript> s;
    return s;
}

// One line into an action; false with the reason in `why`.
bool parseLine(const json& j, ScriptAction& a, std::string& why) {
    // The comma expression stores the reason and then yields false; the same form is used for the
    // other refusals in this function.
    if (!j.is_object()) return why = "each line must be a JSON object", false;
    auto frame = j.find("frame");
    if (frame == j.end()) return why = "\"frame\" is missing", false;
    // The sign is tested before the unsigned read below, where -1 would turn into a huge frame
    // number that never comes due. A value such as 5.0 is refused as well, since JSON reads it as
    // a float.
    if (!frame->is_number_integer() || frame->get<long long>() < 0)
        return why = "\"frame\" must be a whole number of 0 or more", false;
    a.frame = frame->get<std::uint64_t>();

    static const char* kActions[] = {"click", "key",    "button",       "axis",       "tap",      "pointer",
                                     "mouse", "scroll", "mouse_button", "pad_button", "pad_axis", "release"};
    // Counts the action names present, so a line with none and a line with two are both refused:
    // "key" together with "axis" gives 2. Past that check `action` holds the one name found.
    int found = 0;
    std::string action;
    for (const char* k : kActions)
        if (j.contains(k)) {
            ++found;
            action = k;
        }
    if (found != 1)
        return why = "each line needs exactly one of \"click\", \"key\", \"button\", \"axis\", \"tap\", \"pointer\", "
                     "\"mouse\", \"scroll\", \"mouse_button\", \"pad_button\", \"pad_axis\", \"release\"",
               false;

    // Refuses fields the action does not use, so a misspelt optional field is reported instead of
    // silently ignored.
    auto allowOnly = [&](std::initializer_list<const char*> keys) {
        for (auto& [k, v] : j.items()) {
            bool ok = k == "frame" || k == action;
            for (const char* x : keys) ok = ok || k == x;
            if (!ok) {
                why = "unknown field \"" + k + "\" for a \"" + action + "\" line";
                return false;
            }
        }
        return true;
    };
    // The direction has no default: a line without "action" is an error, not a press.
    auto upDown = [&]() {
        auto it = j.find("action");
        if (it == j.end() || !it->is_string() || (*it != "down" && *it != "up"))
            return why = "\"action\" must be \"down\" or \"up\"", false;
        a.down = *it == "down";
        return true;
    };
    const json& v = j[action];
    if (action == "click") {
        if (!allowOnly({})) return false;
        if (!v.is_string() || v.get<std::string>().empty())
            return why = "\"click\" must be an object name or path", false;
        a.kind = ScriptAction::Kind::Click;
        a.name = v.get<std::string>();
    } else if (action == "key") {
        if (!allowOnly({"action"}) || !upDown()) return false;
        a.kind = ScriptAction::Kind::Key;
        // An unknown name leaves the key at None, as does an unlisted number or a value of another
        // type, and the one check below refuses them all.
        if (v.is_string()) a.key = Input::KeyFromName(v.get<std::string>());
        if (v.is_number_integer()) {
            // A key code as the game reads it (C is 99).
            const long long c = v.get<long long>();
            // These ranges mirror the KeyCode enum; 282 to 293, for instance, are F1 to F12.
            // ActionLine records keys as numbers, so a code added to the enum has to be added here
            // too or recordings that use it will not load.
            const bool known = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == 8 || c == 9 || c == 13 ||
                               c == 27 || c == 32 || (c >= 273 && c <= 276) || (c >= 282 && c <= 293) || c == 304 ||
                               c == 306;
            if (known) a.key = static_cast<KeyCode>(c);
        }
        if (a.key == KeyCode::None) return why = "\"key\": " + v.dump() + " is not a key this game knows", false;
        a.name = v.is_string() ? v.get<std::string>() : v.dump();
    } else if (action == "button") {
        if (!allowOnly({"action"}) || !upDown()) return false;
        if (!v.is_string() || !Input::IsKnownButton(v.get<std::string>()))
            return why = "\"button\": " + v.dump() + " is not a button of the bindings (Mount, Brake, Handbrake)", false;
        a.kind = ScriptAction::Kind::Button;
        a.name = v.get<std::string>();
    } else if (action == "axis") {
        if (!allowOnly({"value", "frames"})) return false;
        if (!v.is_string() || !Input::IsKnownAxis(v.get<std::string>()))
            return why = "\"axis\": " + v.dump() +
                         " is not an axis of the bindings (Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel)",
                   false;
        a.kind = ScriptAction::Kind::Axis;
        a.name = v.get<std::string>();
        auto value = j.find("value");
        // The range is checked on the double, before it is narrowed to float.
        if (value == j.end() || !value->is_number() || !std::isfinite(value->get<double>()) ||
            std::abs(value->get<double>()) > 10000.0)
            return why = "\"value\" must be a number from -10000 to 10000", false;
        a.value = static_cast<float>(value->get<double>());
        // These two axes have the range of a stick, tighter than the general limit above: 1.5 is
        // fine for "Mouse X" but refused for "Horizontal".
        if ((a.name == "Horizontal" || a.name == "Vertical") && std::abs(a.value) > 1.0f)
            return why = "\"value\" for " + a.name + " must lie between -1 and 1", false;
        auto frames = j.find("frames");
        // Optional: without it the action keeps its default hold. The upper limit also keeps the
        // number within an int.
        if (frames != j.end()) {
            if (!frames->is_number_integer() || frames->get<long long>() < 1 || frames->get<long long>() > 100000000)
                return why = "\"frames\" must be a whole number of 1 or more", false;
            a.frames = frames->get<int>();
        }
    } else if (action == "pointer" || action == "mouse") {
        const bool pointer = action == "pointer";
        if (!(pointer ? allowOnly({"id", "action", "delta"}) : allowOnly({}))) return false;
        // Shared by the position and the delta. Negative values pass, since a drag can go left or
        // up; `out` is written only once both numbers have been checked.
        auto pair = [&](const json& p, Vec2& out) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
            const double x = p[0].get<double>(), y = p[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6) return false;
            out = Vec2(static_cast<float>(x), static_cast<float>(y));
            return true;
        };
        if (!pair(v, a.position)) return why = "\"" + action + "\" must be [x, y] in window pixels", false;
        a.kind = pointer ? ScriptAction::Kind::Pointer : ScriptAction::Kind::Mouse;
        if (pointer) {
            auto id = j.find("id");
            // The same ceiling as the touch ids HandleEvent gives out.
            if (id == j.end() || !id->is_number_integer() || id->get<long long>() < 0 || id->get<long long>() > 64)
                return why = "\"id\" must be a pointer number from 0 (the mouse) to 64", false;
            a.id = id->get<int>();
            auto ph = j.find("action");
            if (ph == j.end() || !ph->is_string() || (*ph != "down" && *ph != "move" && *ph != "up"))
                return why = "\"action\" must be \"down\", \"move\" or \"up\"", false;
            // Phases are plain numbers in an action: 0 down, 1 move, 2 up. HandleEvent,
            // ApplyAction and ActionLine rely on the same order.
            a.phase = *ph == "down" ? 0 : *ph == "move" ? 1 : 2;
            // Accepted in any phase, but ApplyAction uses it only for a move of pointer 0.
            if (auto d = j.find("delta"); d != j.end() && !pair(*d, a.delta))
                return why = "\"delta\" must be [dx, dy] in window pixels", false;
        }
    } else if (action == "scroll") {
        if (!allowOnly({})) return false;
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 1000.0)
            return why = "\"scroll\" must be a number of wheel notches from -1000 to 1000", false;
        a.kind = ScriptAction::Kind::Scroll;
        a.value = static_cast<float>(v.get<double>());
    } else if (action == "mouse_button" || action == "pad_button" || action == "pad_axis") {
        const bool axis = action == "pad_axis";
        if (!(axis ? allowOnly({"value"}) : allowOnly({"action"}))) return false;
        // HandleEvent keeps mouse and controller button numbers below 32 to match this.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
            return why = "\"" + action + "\" must be a number from 0 to 31", false;
        a.id = v.get<int>();
        if (axis) {
            auto value = j.find("value");
            if (value == j.end() || !value->is_number() || !std::isfinite(value->get<double>()) ||
                std::abs(value->get<double>()) > 1.0)
                return why = "\"value\" must be a number from -1 to 1", false;
            a.value = static_cast<float>(value->get<double>());
            a.kind = ScriptAction::Kind::PadAxis;
        } else {
            if (!upDown()) return false;
            a.kind = action == "mouse_button" ? ScriptAction::Kind::MouseButton : ScriptAction::Kind::PadButton;
        }
    } else if (action == "release") {
        if (!allowOnly({})) return false;
        if (v != "all") return why = "\"release\" must be \"all\"", false;
        a.kind = ScriptAction::Kind::Release;
    } else {
        // Only "tap" is left here, so a new name in kActions needs its own branch above or it
        // would be read as a tap.
        if (!allowOnly({})) return false;
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return why = "\"tap\" must be [x, y] in canvas reference pixels", false;
        a.kind = ScriptAction::Kind::Tap;
        const double x = v[0].get<double>(), y = v[1].get<double>();
        // The edges count as inside: [1280, 720] is accepted.
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x > 1280 || y > 720)
            return why = "\"tap\" must lie inside the 1280x720 canvas", false;
        a.position = Vec2(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}
}  // namespace

// All or nothing: the first bad line ends the parse with "source:line: reason" in `error`, which
// may be null. Text with nothing but blank lines gives an empty script, not a failure.
std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source, std::string* error) {
    InputScript script;
    size_t start = 0;
    int line = 0;
    // The equal case gives empty text, or the end after a final newline, one last pass. For a
    // two-character text ending in a newline, the first pass ends at 1 and sets start to 2; the
    // second finds a blank line and stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        ++line;
        start = end + 1;
        // Accepts files with Windows line endings.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Blank lines are skipped after being counted, so error messages give the line number an
        // editor shows.
        if (raw.find_first_not_of(" \t") == std::string::npos) {
            if (end == text.size()) break;
            continue;
        }
        std::string why;
        std::optional<json> j = ParseStrictJson(raw, &why);
        if (!j) {
            if (error) *error = source + ":" + std::to_string(line) + ": " + why;
            return std::nullopt;
        }
        ScriptAction a;
        bool ok = false;
        try {
            ok = parseLine(*j, a, why);
        } catch (const json::exception& e) {  // a conversion the checks in parseLine let through
            why = JsonErrorText(e);
        }
        if (!ok) {
            if (error) *error = source + ":" + std::to_string(line) + ": " + why;
            return std::nullopt;
        }
        // Kept for the log message about a click that did nothing.
        a.line = line;
        script.actions_.push_back(std::move(a));
        if (end == text.size()) break;
    }
    // ApplyDue needs rising frames, while the file may list them in any order. The sort has to be
    // stable: a key's down and up on the same frame must keep their order, or the key would end up
    // held.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.frame < y.frame; });
    return script;
}

// The path doubles as the source name in Parse's messages; a read failure is reported by
// ReadWholeFile.
std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!ReadWholeFile(file, &text, error)) return std::nullopt;
    return Parse(text, file.string(), error);
}

// Takes every action up to this frame, not just those that match it, so a jump in the count loses
// nothing: after frame 5, a call with 8 plays 6, 7 and 8 together. The cursor only moves forward,
// so an action plays once.
void InputScript::ApplyDue(std::uint64_t frame) {
    while (next_ < actions_.size() && actions_[next_].frame <= frame) ApplyAction(actions_[next_++], frame);
}

void ApplyAction(const ScriptAction& a, std::uint64_t frame) {
    // Recorded with the frame it is applied on, not the one its script line asked for, so a late
    // action is written down where it really took effect.
    InputRecording::Write(a, frame);
    switch (a.kind) {
        case ScriptAction::Kind::Click:
            if (!Input::Click(a.name)) spdlog::info("input script line {}: the click on '{}' did nothing", a.line, a.name);
            break;
        case ScriptAction::Kind::Key: Input::FeedKey(a.key, a.down); break;
        case ScriptAction::Kind::Button: Input::FeedButton(a.name, a.down); break;
        case ScriptAction::Kind::Axis: Input::FeedAxis(a.name, a.value, a.frames); break;
        // A whole tap in one frame: touch 1 goes down and up at the same spot. The position is in
        // canvas reference pixels, and the flag tells whoever reads the event so.
        case ScriptAction::Kind::Tap: {
            PointerEvent e;
            e.id = 1;
            e.position = a.position;
            e.referencePixels = true;
            e.phase = PointerEvent::Phase::Down;
            Input::FeedPointer(e);
            e.phase = PointerEvent::Phase::Up;
            Input::FeedPointer(e);
            break;
        }
        case ScriptAction::Kind::Pointer: {
            PointerEvent e;
            e.id = a.id;
            e.position = a.position;
            e.phase = a.phase == 0 ? PointerEvent::Phase::Down : a.phase == 1 ? PointerEvent::Phase::Move
                                                                               : PointerEvent::Phase::Up;
            // Only a mouse move feeds the look axes; touch moves go on as pointer events alone.
            if (a.id == 0 && a.phase == 1) {
                Input::SetMousePosition(a.position);
                Input::FeedMouseDelta(a.delta.x, a.delta.y);
            }
            Input::FeedPointer(e);
            break;
        }
        case ScriptAction::Kind::Mouse: Input::SetMousePosition(a.position); break;
        case ScriptAction::Kind::Scroll: Input::FeedScroll(a.value); break;
        case ScriptAction::Kind::MouseButton: Input::FeedMouseButton(a.id, a.down); break;
        case ScriptAction::Kind::PadButton: Input::FeedPadButton(a.id, a.down); break;
        case ScriptAction::Kind::PadAxis: Input::FeedPadAxis(a.id, a.value); break;
        case ScriptAction::Kind::Release: Input::ReleaseAll(); break;
    }
}

// Writes the line parseLine would read back into the same action. The text holds no line break;
// Write adds it.
std::string ActionLine(const ScriptAction& a, std::uint64_t frame) {
    json j = {{"frame", frame}};
    auto xy = [](Vec2 p) { return json::array({p.x, p.y}); };
    const char* upDown = a.down ? "down" : "up";
    switch (a.kind) {
        case ScriptAction::Kind::Click: j["click"] = a.name; break;
        case ScriptAction::Kind::Key:
            // Written as the code, not a name, so C comes out as 99, which parseLine accepts.
            j["key"] = static_cast<int>(a.key);
            j["action"] = upDown;
            break;
        case ScriptAction::Kind::Button:
            j["button"] = a.name;
            j["action"] = upDown;
            break;
        case ScriptAction::Kind::Axis:
            j["axis"] = a.name;
            j["value"] = a.value;
            // Left out when the axis is held until set again: parseLine refuses a count below 1,
            // so writing -1 would make the recording unreadable.
            if (a.frames > 0) j["frames"] = a.frames;
            break;
        case ScriptAction::Kind::Tap: j["tap"] = xy(a.position); break;
        case ScriptAction::Kind::Pointer:
            j["pointer"] = xy(a.position);
            j["id"] = a.id;
            j["action"] = a.phase == 0 ? "down" : a.phase == 1 ? "move" : "up";
            // ApplyAction reads the delta in just this case.
            if (a.phase == 1 && a.id == 0) j["delta"] = xy(a.delta);
            break;
        case ScriptAction::Kind::Mouse: j["mouse"] = xy(a.position); break;
        case ScriptAction::Kind::Scroll: j["scroll"] = a.value; break;
        case ScriptAction::Kind::MouseButton:
            j["mouse_button"] = a.id;
            j["action"] = upDown;
            break;
        case ScriptAction::Kind::PadButton:
            j["pad_button"] = a.id;
            j["action"] = upDown;
            break;
        case ScriptAction::Kind::PadAxis:
            j["pad_axis"] = a.id;
            j["value"] = a.value;
            break;
        case ScriptAction::Kind::Release: j["release"] = "all"; break;
    }
    return j.dump();
}

namespace {
// `failed` notes that a write error has been logged, so a full disk gives one message instead of
// one per action.
struct Recording {
    OutputFile out;
    bool failed = false;
};
std::unique_ptr<Recording>& recording() {
    static std::unique_ptr<Recording> r;
    return r;
}
}  // namespace

// The file is opened before the current recording is touched, so a failed start leaves that one
// running. A successful start replaces it without committing it; call Stop first to keep it.
bool InputRecording::Start(const std::filesystem::path& file, std::string* error) {
    auto r = std::make_unique<Recording>();
    if (!r->out.Open(file)) {
        if (error) *error = file.string() + " " + r->out.error();
        return false;
    }
    recording() = std::move(r);
    return true;
}

bool InputRecording::Stop(std::string* error) {
    // Taken out of the slot first, so recording has ended even when the commit below fails.
    // Stopping with none running counts as success.
    auto r = std::move(recording());
    if (!r) return true;
    if (r->out.Commit()) return true;
    if (error) *error = r->out.target().string() + " " + r->out.error();
    return false;
}

bool InputRecording::active() { return recording() != nullptr; }

void InputRecording::Write(const ScriptAction& a, std::uint64_t frame) {
    auto& r = recording();
    // ApplyAction calls this for each action, recording or not.
    if (!r) return;
    r->out.Append(ActionLine(a, frame) + "\n");
    // A run that is killed keeps what it did up to the kill (in the temporary file).
    if (!r->out.Flush() && !r->failed) {
        r->failed = true;
        spdlog::debug("input recording: {} {}", r->out.target().string(), r->out.error());
    }
}

// Replaces any earlier script, cursor included. A pointer from installed() is valid only until the
// next Install or Uninstall.
void InputScript::Install(InputScript script) { slot() = std::make_unique<InputScript>(std::move(script)); }
void InputScript::Uninstall() { slot().reset(); }
InputScript* InputScript::installed() { return slot().get(); }

}  // namespace hm
