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

void HudNote::Update() {
    if (left_ <= 0.0f) return;
    left_ -= Time::unscaledDeltaTime();
    if (left_ > 0.0f) return;
    if (SceneObject* p = panel.get()) p->SetActive(false);
    shown_.clear();
}

}  // namespace hm
