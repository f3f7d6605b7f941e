#pragma once
// Says why a tap did nothing: a note over the screen's bottom ("Finish level 3 to open") that
// stays a few seconds (real time: it shows over a paused game too). Buttons that can be
// switched off carry their reason with SayWhy.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace hm {

class Button;
class Text;

class ReasonNote : public Behaviour {
    HM_COMPONENT(ReasonNote, Behaviour)
public:
    Ref<SceneObject> panel;
    Ref<Text> label;
    float seconds = 2.5f;

    static void RegisterMessages(MessageTable& t);
    void Show(const std::string& text);
    void Update() override;
    const std::string& shown() const { return shown_; }

private:
    std::string shown_;
    float left_ = 0.0f;
};

// Shows a padlock on its button while the button is switched off.
class LockedLook : public Behaviour {
    HM_COMPONENT(LockedLook, Behaviour)
public:
    Ref<SceneObject> padlock;
    void Update() override;
};

namespace content::ui {
// The note on `canvas`, hidden until a reason comes.
ReasonNote* MakeReasonNote(Scene& s, Transform* canvas);
// A tap on `b` while it is switched off shows `why` on `note`.
void SayWhy(Button* b, ReasonNote* note, const std::string& why);
}  // namespace content::ui

}  // namespace hm
