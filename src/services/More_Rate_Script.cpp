/*
 * Answers UI messages by switching panels, stars and texts on or off through show(), which ignores
 * empty references. No rating is stored; the visible objects are the only state.
 */
#include "services/More_Rate_Script.h"

#include "platform/scene/SceneObject.h"
#include "platform/services/OsServices.h"

namespace hm {

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->SetActive(on);
}
}  // namespace

void More_Rate_Script::RegisterMessages(MessageTable& t) {
    t.add("RateUs", &More_Rate_Script::RateUs);
    t.add("moreApp", &More_Rate_Script::moreApp);
    t.add("OnCancel", &More_Rate_Script::OnCancel);
    t.add("ActivateStars", &More_Rate_Script::ActivateStars);
    t.add("OnReset", &More_Rate_Script::OnReset);
    t.add("OnSubmit", &More_Rate_Script::OnSubmit);
}

void More_Rate_Script::RateUs() { show(RateUsPanel, true); }
void More_Rate_Script::moreApp() { show(MoreAppsPanel, true); }

void More_Rate_Script::OnCancel() {
    show(MoreAppsPanel, false);
    show(RateUsPanel, false);
}

void More_Rate_Script::ActivateStars(int i) {
    // Everything is cleared first, so going from five stars to two leaves no extra star or old
    // text behind.
    show(submitButton, false);
    show(ThanksText, false);
    for (auto& s : FilledStars) show(s, false);
    // With i = 2, stars 0 to 2 light up and the thanks text shows; i = 3 lights four and shows the
    // submit control. The size check covers shorter star lists.
    for (int k = 0; k <= i && k < static_cast<int>(FilledStars.size()); ++k) show(FilledStars[static_cast<size_t>(k)], true);
    if (i >= 3)
        show(submitButton, true);
    else
        show(ThanksText, true);
}

void More_Rate_Script::OnReset() {
    for (auto& s : EmptyStars) show(s, true);
    for (auto& s : FilledStars) show(s, false);
    show(submitButton, false);
    show(ThanksText, false);
}

void More_Rate_Script::OnSubmit() { OsServices::OpenPage(Page::Store); }

}  // namespace hm
