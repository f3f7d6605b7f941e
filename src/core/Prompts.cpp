/*
 * Turns hint text with {places} into the words for one input device. Expand finds each place,
 * withVerb splits off a leading verb, find looks the action up in Table and nameOn picks the
 * column for the device. UnknownPlace takes the same steps but reports the first place that would
 * not resolve. PromptText ties this to a label and refills it when the count of device switches
 * changes.
 */
#include "core/Prompts.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace hm {

namespace prompts {

// Built on the first call and never changed, so the row pointers returned by find stay valid.
// Columns follow the fields of Prompt: action, touch label, its scene path, keys, pad.
const std::vector<Prompt>& Table() {
    // The touch names are the labels the on-screen controls carry; the keys and buttons are
    // the default bindings (src/platform/input/InputBindings.cpp).
    static const std::vector<Prompt> table = {
        {"Mount", "DROP", "HUD/DrivingControls/Mount", "Mount (E)", "Mount (X)"},
        {"Work", "WORK", "HUD/DrivingControls/Work", "WORK (F)", "WORK (Y)"},
        {"OK", "OK", "HUD/Banners/Banner0/Ok", "OK (Enter)", "OK (A)"},
        {"Camera", "CAMERA", "HUD/HudButtons/Camera", "camera (C)", "camera (Back)"},
        {"Pause", "PAUSE", "HUD/HudButtons/Pause", "pause (Esc)", "pause (Start)"},
        {"Help", "HELP", "HUD/HudButtons/Help", "help (the i button)", "help (the i button)"},
        {"Gas", "GAS", "HUD/DrivingControls/Pedals/Gas", "W / Up", "the right trigger"},
        {"Brake", "BRAKE", "HUD/DrivingControls/Pedals/Brake", "S / Down", "the left trigger"},
        {"Auto", "AUTO", "HUD/Auto", "AUTO", "AUTO"},
    };
    return table;
}

namespace {

// Matches the whole action with its case: "Mount" is found, "mount" or "Mount " is not.
const Prompt* find(std::string_view action) {
    for (const Prompt& p : Table())
        if (action == p.action) return &p;
    return nullptr;
}

const char* nameOn(const Prompt& p, InputDevice d) {
    switch (d) {
        case InputDevice::Touch: return p.touch;
        case InputDevice::Controller: return p.pad;
        // Any device other than touch or controller gets the keyboard names.
        default: return p.keys;
    }
}

// "Press Mount" or "press Mount": the verb's case, and the action after it.
bool withVerb(std::string_view place, bool& capital, std::string_view& action) {
    // Both spellings include the trailing space, so "{Press}" alone is not taken for a verb.
    // Without a match, capital and action stay untouched, which is why callers set action to the
    // whole place first.
    for (std::string_view verb : {"Press ", "press "})
        if (place.substr(0, verb.size()) == verb) {
            capital = verb[0] == 'P';
            action = place.substr(verb.size());
            return true;
        }
    return false;
}

}  // namespace

// An unknown action comes back unchanged, so the label shows a word instead of nothing.
std::string Name(std::string_view action, InputDevice device) {
    const Prompt* p = find(action);
    return p ? nameOn(*p, device) : std::string(action);
}

// Copies plain text and replaces places from left to right. "{Press Mount} now" becomes "Tap DROP
// now" on touch and "Press Mount (E) now" at the keys; "{Mount}" gives the name alone.
std::string Expand(std::string_view text, InputDevice device) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        // With no opening brace, close takes npos as well, so one test covers both a missing
        // opening and a missing closing brace.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        std::string_view place = text.substr(open + 1, close - open - 1), action = place;
        bool capital = false;
        const bool verb = withVerb(place, capital, action);
        if (const Prompt* p = find(action)) {
            if (verb) out += device == InputDevice::Touch ? (capital ? "Tap " : "tap ") : (capital ? "Press " : "press ");
            out += nameOn(*p, device);
        } else {
            out.append(text.substr(open, close - open + 1));  // not a prompt: left as written
        }
        at = close + 1;
    }
    // Adds what follows the last closed place, including an unclosed brace, exactly as written.
    // For text without places this is the whole string.
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

// Returns the place with its braces, so "{Press Fly}" is reported whole; an unclosed brace returns
// everything from it to the end.
std::string UnknownPlace(std::string_view text) {
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) return std::string(text.substr(open));
        std::string_view place = text.substr(open + 1, close - open - 1), action = place;
        bool capital = false;
        withVerb(place, capital, action);
        if (!find(action)) return std::string(text.substr(open, close - open + 1));
    }
    return "";
}

// These lists are written out by hand and do not read Table, so a changed binding or label must be
// edited in both.
std::string Help(InputDevice device) {
    switch (device) {
        case InputDevice::Touch:
            return "<b>LEFT</b> <b>RIGHT</b> or the stick  steer (Settings)\n"
                   "<b>GAS</b> <b>BRAKE</b>  drive, brake, reverse\n"
                   "<b>DROP</b>  drop the implement\n"
                   "<b>WORK</b>  working part on / off\n"
                   "<b>CAMERA</b>  chase, orbit, cab view\n"
                   "Drag the right half  look around\n"
                   "<b>AUTO</b>  the farm hand drives";
        case InputDevice::Controller:
            return "<b>Left stick</b>  steer;  <b>triggers</b>  drive, brake\n"
                   "<b>A</b>  handbrake, OK;  <b>B</b>  brake\n"
                   "<b>X</b>  drop the implement (Mount)\n"
                   "<b>Y</b>  working part on / off\n"
                   "<b>Back</b>  camera: chase, orbit, cab\n"
                   "<b>Start</b>  pause;  <b>right stick</b>  look";
        default:
            return "<b>W S / Up Down</b>  drive, brake, reverse\n"
                   "<b>A D / Left Right</b>  steer\n"
                   "<b>Space</b>  handbrake\n"
                   "<b>E</b>  drop the implement (Mount)\n"
                   "<b>F</b>  working part on / off\n"
                   "<b>C</b>  camera: chase, orbit, cab\n"
                   "<b>Esc</b>  pause;  <b>mouse drag, wheel</b>  look";
    }
}

}  // namespace prompts

// Refreshes directly because Update reacts only to a device switch, not to a new prompt.
void PromptText::Show(const std::string& t) {
    prompt = t;
    refresh();
}

// While help is set, prompt is ignored.
std::string PromptText::text() const {
    return help ? prompts::Help(Input::lastDevice()) : prompts::Expand(prompt, Input::lastDevice());
}

void PromptText::refresh() {
    // Recorded even when the object has no Text, so Update does not retry each frame; the next
    // switch, Show or enabling does.
    seen_ = Input::deviceSwitches();
    if (Text* t = gameObject().GetComponent<Text>()) {
        std::string now = text();
        // Assigns only when the words differ, which leaves the label untouched if both devices use
        // the same text.
        if (t->text != now) t->text = std::move(now);
    }
}

// Costs one comparison a frame while the device stays the same; the text is rebuilt only after a
// switch.
void PromptText::Update() {
    if (seen_ != Input::deviceSwitches()) refresh();
}

}  // namespace hm
