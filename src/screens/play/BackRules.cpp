/*
 * Gives the play scene's canvas one BackKey, pairing each panel with the button Back presses while
 * it is up, and a fallback for when none applies.
 */
#include "screens/play/BackRules.h"

#include "controls/BackKey.h"
#include "core/LeveLManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/AudioManager.h"

namespace hm::content {

void AddPlayBack(SceneObject& canvas, LeveLManager* lm, AudioManager* audio, const PlayBackParts& parts) {
    // Panel slots are indexed unchecked below, so the vector must already have its full size;
    // otherwise no BackKey is added.
    if (!lm || lm->panels.size() < LeveLManager::kPanelSlots) return;
    auto* back = canvas.AddComponent<BackKey>();
    auto panel = [&](size_t slot) { return lm->panels[slot].get(); };
    if (parts.rate) back->When(parts.rate, parts.rateClose);
    back->When(panel(LeveLManager::kHelpPanel), parts.helpClose);
    if (parts.loading) back->When(parts.loading, nullptr);
    // A null button makes Back do nothing here instead of reaching the pause fallback.
    for (size_t slot : {LeveLManager::kMissionPanel, LeveLManager::kCompletePanel, LeveLManager::kFailedPanel})
        back->When(panel(slot), nullptr);
    if (audio) back->otherwise.AddPersistentListener(audio, "PlayButtonSound");
    back->otherwise.AddPersistentListener(lm, "OnPauseClick");
}

}  // namespace hm::content
