#include "uikit/ReasonNote.h"

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "uikit/GrowToText.h"
#include "uikit/UiKit.h"

namespace hm {

void ReasonNote::RegisterMessages(MessageTable& t) { t.add("Show", &ReasonNote::Show); }

void ReasonNote::Show(const std::string& text) {
    shown_ = text;
    if (Text* t = label.get()) t->text = shown_;
    if (SceneObject* p = panel.get()) {
        p->transform().SetAsLastSibling();  // over whatever was built after it
        p->SetActive(true);
    }
    left_ = seconds;
}

void ReasonNote::Update() {
    if (left_ <= 0.0f) return;
    left_ -= Time::unscaledDeltaTime();
    if (left_ > 0.0f) return;
    if (SceneObject* p = panel.get()) p->SetActive(false);
    shown_.clear();
}

void LockedLook::Update() {
    const Button* b = gameObject().GetComponent<Button>();
    SceneObject* p = padlock.get();
    if (b && p && p->activeSelf() == b->interactable) p->SetActive(!b->interactable);
}

namespace content::ui {

ReasonNote* MakeReasonNote(Scene& s, Transform* canvas) {
    // Opaque and as large as the tips' plate at the foot of a menu, so nothing shows through it.
    Image* plate = MakePanel(s, canvas, "ReasonNote", Bottom, {0, 24}, {1040, 136}, Color::Hex(0x2f3b45));
    plate->raycastTarget = false;
    Text* t = MakeLabel(s, &plate->transform(), "Text", "", kReadSize, palette::paper, Top, {0, -44}, {980, 50},
                        TextAnchor::MiddleCenter, true);
    auto* grow = plate->gameObject().AddComponent<GrowToText>();
    grow->label = t;
    grow->extra = 88.0f;
    grow->minHeight = 136.0f;
    // The note goes on and off: its clock runs on a holder that stays.
    auto* note = s.CreateObject("ReasonNote")->AddComponent<ReasonNote>();
    note->panel = &plate->gameObject();
    note->label = t;
    plate->gameObject().SetActive(false);
    return note;
}

void SayWhy(Button* b, ReasonNote* note, const std::string& why) {
    if (!b || !note) return;
    b->onRefused.AddPersistentListener(note, "Show", why);
}

}  // namespace content::ui

}  // namespace hm
