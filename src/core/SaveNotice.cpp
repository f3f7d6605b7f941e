/*
 * Polls the preference store and shows its current problem in a label and panel. A failed save
 * outranks a load problem and has no time limit.
 */
#include "core/SaveNotice.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace hm {

std::string SaveNotice::Current() {
    if (const std::string why = PlayerPrefs::saveProblem(); !why.empty())
        return "Progress is not being saved: " + why + ".";
    if (const std::string what = PlayerPrefs::loadProblem(); !what.empty() && Time::unscaledTime() < kLoadNoticeSeconds)
        return "Saved progress: " + what + ".";
    return {};
}

void SaveNotice::Update() {
    const std::string text = Current();
    if (Text* t = label.get(); t && t->text != text && !text.empty()) t->text = text;
    // Switches the panel only on a change; the label keeps its old text while hidden.
    if (SceneObject* p = panel.get(); p && p->activeSelf() != !text.empty()) p->SetActive(!text.empty());
}

}  // namespace hm
