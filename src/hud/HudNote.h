#pragma once
// A short note over the driving view that says what just happened and which control to use
// ("You are carrying the Trolley. Press Mount (E) to drop it first"): it does not hold the
// controls as a banner does, and goes after a few seconds of real time.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class PromptText;

class HudNote : public Behaviour {
    HM_COMPONENT(HudNote, Behaviour)
public:
    Ref<SceneObject> panel;
    Ref<PromptText> label;
    float seconds = 5.0f;

    // Shows `prompt` (its {Action} places in the words of the device in use) for `seconds`.
    void Show(const std::string& prompt);
    // For a note about how things stand, said again each frame they still do: shows `prompt`
    // and keeps it up, unless another note is up (what just happened is said first). False
    // while it waits.
    bool Hold(const std::string& prompt);
    // Takes `prompt` away at once once it no longer holds; another note stays.
    void Drop(const std::string& prompt);
    void Update() override;
    // The prompt on screen now, "" when the note is hidden.
    const std::string& shown() const { return shown_; }

private:
    std::string shown_;
    float left_ = 0.0f;
};

}  // namespace hm
