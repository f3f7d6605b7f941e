/*
 * Keeps one note up at a time: non-empty text marks it, and a real-time countdown hides the panel
 * and clears that text.
 */
#include "hud/HudNote.h"

#include "core/Prompts.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

void HudNote::Show(const std::string& prompt) {
    shown_ = prompt;
    if (PromptText* t = label.get()) t->Show(prompt);
    if (SceneObject* p = panel.get()) p->SetActive(true);
    left_ = seconds;
}

bool HudNote::Hold(const std::string& prompt) {
    if (!shown_.empty() && shown_ != prompt) return false;
    if (shown_.empty()) Show(prompt);
    // Refilled on each accepted call, so the note outlasts the last one by `seconds`.
    left_ = seconds;
    return true;
}

void HudNote::Drop(const std::string& prompt) {
    if (shown_.empty() || shown_ != prompt) return;
    if (SceneObject* p = panel.get()) p->SetActive(false);
    shown_.clear();
    left_ = 0.0f;
}

void HudNote::Update() {
    if (left_ <= 0.0f) return;
    left_ -= Time::unscaledDeltaTime();
    if (left_ > 0.0f) return;
    if (SceneObject* p = panel.get()) p->SetActive(false);
    // Empty text is what lets a waiting Hold in.
    shown_.clear();
}

}  // namespace hm
