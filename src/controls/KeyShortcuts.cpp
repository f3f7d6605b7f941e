#include "controls/KeyShortcuts.h"

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

void KeyShortcuts::Update() {
    if (Input::GetKeyDown(KeyCode::F) && Time::timeScale() > 0.0f)
        if (GameManager* gm = GameManager::instance()) gm->ActivateMachine();
    if (Input::GetKeyDown(KeyCode::Escape)) {
        LeveLManager* lm = LeveLManager::instance();
        if (!lm || lm->panels.size() < LeveLManager::kPanelSlots) return;
        auto shown = [&](size_t i) { return lm->panels[i] && lm->panels[i]->activeSelf(); };
        using L = LeveLManager;
        if (shown(L::kMissionPanel) || shown(L::kHelpPanel) || shown(L::kCompletePanel) || shown(L::kFailedPanel)) return;
        lm->OnPauseClick();
    }
}

}  // namespace hm
