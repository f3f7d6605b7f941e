#include "screens/play/BackRules.h"

#include "uikit/MenuKit.h"
#include "controls/BackKey.h"
#include "core/LeveLManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/AudioManager.h"

namespace hm::content {

void AddPlayBack(Scene& s, LeveLManager* lm, AudioManager* audio) {
    SceneObject* canvas = s.Find("PanelsCanvas", true);
    if (!canvas || !lm || lm->panels.size() < LeveLManager::kPanelSlots) return;
    auto* back = canvas->AddComponent<BackKey>();
    auto panel = [&](size_t slot) { return lm->panels[slot].get(); };
    if (SceneObject* rate = s.Find("PanelsCanvas/RateUsPanel", true)) back->When(rate, menu::ButtonAt(rate, "Card/Close"));
    SceneObject* help = panel(LeveLManager::kHelpPanel);
    back->When(help, menu::ButtonAt(help, "Card/Close"));
    if (SceneObject* loading = s.Find("PanelsCanvas/Loading", true)) back->When(loading, nullptr);
    for (size_t slot : {LeveLManager::kMissionPanel, LeveLManager::kCompletePanel, LeveLManager::kFailedPanel})
        back->When(panel(slot), nullptr);
    if (audio) back->otherwise.AddPersistentListener(audio, "PlayButtonSound");
    back->otherwise.AddPersistentListener(lm, "OnPauseClick");
}

}  // namespace hm::content
