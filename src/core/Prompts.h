#pragma once
// What the game's hints call each control, on the device the player used last: one table of
// prompts. A hint names a control as {Mount} (its name: "DROP" on the touch screen, "Mount (E)"
// at the keys) or {Press Mount} / {press Mount} (with the verb: "Tap DROP", "Press Mount (E)").
// On touch every prompt is the label of a control on the screen; a key never shows there.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace hm {

class Text;

struct Prompt {
    const char* action;    // the name hints use: "Mount", "Work", ...
    const char* touch;     // the on-screen control's label, as the player reads it
    const char* touchAt;   // where that control is: a scene path its label lies under
    const char* keys;      // keyboard and mouse
    const char* pad;       // game controller
};

namespace prompts {

const std::vector<Prompt>& Table();
// The control's name on `device`; the action itself when the table has no such row.
std::string Name(std::string_view action, InputDevice device);
// Fills every {Action} and {Press Action} in `text` for `device`; other text is left as it is.
std::string Expand(std::string_view text, InputDevice device);
inline std::string Expand(std::string_view text) { return Expand(text, Input::lastDevice()); }

// The help panel's list for a device, a line a control: "<b>control</b>  what it does".
std::string Help(InputDevice device);
// The first {...} in `text` that names no prompt ("" when all do): data files are checked.
std::string UnknownPlace(std::string_view text);

}  // namespace prompts

// Keeps a label's prompts in the words of the device in use: `prompt` is the text with its
// {Action} places; the label shows it filled in, and again whenever the player changes device.
class PromptText : public Behaviour {
    HM_COMPONENT(PromptText, Behaviour)
public:
    std::string prompt;
    // Shows the help list of the device in use instead of `prompt`.
    bool help = false;

    // Sets the prompt and fills the label at once.
    void Show(const std::string& text);
    void OnEnable() override { refresh(); }
    void Update() override;

private:
    void refresh();
    std::string text() const;
    unsigned seen_ = ~0u;
};

}  // namespace hm
