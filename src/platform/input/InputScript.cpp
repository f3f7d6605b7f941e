#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "platform/base/FileRead.h"

namespace hm {

namespace {
using nlohmann::json;

std::unique_ptr<InputScript>& slot() {
    static std::unique_ptr<InputScript> s;
    return s;
}

// One line into an action; false with the reason in `why`.
bool parseLine(const json& j, ScriptAction& a, std::string& why) {
    if (!j.is_object()) return why = "each line must be a JSON object", false;
    auto frame = j.find("frame");
    if (frame == j.end()) return why = "\"frame\" is missing", false;
    if (!frame->is_number_integer() || frame->get<long long>() < 0)
        return why = "\"frame\" must be a whole number of 0 or more", false;
    a.frame = frame->get<std::uint64_t>();

    static const char* kActions[] = {"click", "key", "button", "axis", "tap"};
    int found = 0;
    std::string action;
    for (const char* k : kActions)
        if (j.contains(k)) {
            ++found;
            action = k;
        }
    if (found != 1) return why = "each line needs exactly one of \"click\", \"key\", \"button\", \"axis\", \"tap\"", false;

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
        if (v.is_string()) a.key = Input::KeyFromName(v.get<std::string>());
        if (v.is_number_integer()) {
            // A key code as the game reads it (C is 99).
            const long long c = v.get<long long>();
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
        if (value == j.end() || !value->is_number() || !std::isfinite(value->get<double>()) ||
            std::abs(value->get<double>()) > 10000.0)
            return why = "\"value\" must be a number from -10000 to 10000", false;
        a.value = static_cast<float>(value->get<double>());
        if ((a.name == "Horizontal" || a.name == "Vertical") && std::abs(a.value) > 1.0f)
            return why = "\"value\" for " + a.name + " must lie between -1 and 1", false;
        auto frames = j.find("frames");
        if (frames != j.end()) {
            if (!frames->is_number_integer() || frames->get<long long>() < 1 || frames->get<long long>() > 100000000)
                return why = "\"frames\" must be a whole number of 1 or more", false;
            a.frames = frames->get<int>();
        }
    } else {
        if (!allowOnly({})) return false;
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return why = "\"tap\" must be [x, y] in canvas reference pixels", false;
        a.kind = ScriptAction::Kind::Tap;
        const double x = v[0].get<double>(), y = v[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x > 1280 || y > 720)
            return why = "\"tap\" must lie inside the 1280x720 canvas", false;
        a.position = Vec2(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source, std::string* error) {
    InputScript script;
    size_t start = 0;
    int line = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        ++line;
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.find_first_not_of(" \t") == std::string::npos) {
            if (end == text.size()) break;
            continue;
        }
        json j;
        try {
            j = json::parse(raw);
        } catch (const json::parse_error& e) {
            if (error) *error = source + ":" + std::to_string(line) + ": not valid JSON (" + e.what() + ")";
            return std::nullopt;
        }
        ScriptAction a;
        std::string why;
        if (!parseLine(j, a, why)) {
            if (error) *error = source + ":" + std::to_string(line) + ": " + why;
            return std::nullopt;
        }
        a.line = line;
        script.actions_.push_back(std::move(a));
        if (end == text.size()) break;
    }
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.frame < y.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!ReadWholeFile(file, &text, error)) return std::nullopt;
    return Parse(text, file.string(), error);
}

void InputScript::ApplyDue(std::uint64_t frame) {
    while (next_ < actions_.size() && actions_[next_].frame <= frame) {
        const ScriptAction& a = actions_[next_++];
        switch (a.kind) {
            case ScriptAction::Kind::Click:
                if (!Input::Click(a.name)) spdlog::info("input script line {}: the click on '{}' did nothing", a.line, a.name);
                break;
            case ScriptAction::Kind::Key: Input::FeedKey(a.key, a.down); break;
            case ScriptAction::Kind::Button: Input::FeedButton(a.name, a.down); break;
            case ScriptAction::Kind::Axis: Input::FeedAxis(a.name, a.value, a.frames); break;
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
        }
    }
}

void InputScript::Install(InputScript script) { slot() = std::make_unique<InputScript>(std::move(script)); }
void InputScript::Uninstall() { slot().reset(); }
InputScript* InputScript::installed() { return slot().get(); }

}  // namespace hm
