#include "controls/KeyShortcuts.h"

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/ui/Button.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
bool press(Transform* ok) {
    Button* b = ok ? ok->gameObject().GetComponent<Button>() : nullptr;
    return b && b->Press();
}
}  // namespace

bool KeyShortcuts::PressShownBannerOk() {
    // The mission card comes first: its START is the OK a player sees. Behind it, or behind a
    // pause or end panel, the level's first banner is up but not yet shown: Enter must not
    // acknowledge it unseen.
    if (LeveLManager* lm = LeveLManager::instance()) {
        const size_t m = LeveLManager::kMissionPanel;
        if (m < lm->panels.size())
            if (SceneObject* mission = lm->panels[m].get(); mission && mission->activeInHierarchy())
                return press(mission->transform().Find("Card/Ok"));
    }
    if (Time::timeScale() <= 0.0f) return false;
    VHUD_Managera* hud = VHUD_Managera::instance();
    if (!hud || hud->checkMessage) return false;
    const int i = hud->messageCount;
    if (i < 0 || i >= static_cast<int>(hud->banners.size())) return false;
    SceneObject* slot = hud->banners[static_cast<size_t>(i)].mainObject.get();
    if (!slot || !slot->activeInHierarchy()) return false;
    return press(slot->transform().Find("Ok"));
}

void KeyShortcuts::RegisterMessages(MessageTable& t) { t.add("SwitchMachine", &KeyShortcuts::SwitchMachine); }

void KeyShortcuts::SwitchMachine() {
    if (Time::timeScale() <= 0.0f) return;
    if (GameManager* gm = GameManager::instance()) gm->ActivateMachine();
    // Nothing to switch: the press still reaches the machine, and the player hears why it did nothing.
    if (const Farm_Machinery* m = Farm_Machinery::OfDriven(); m && !m->hasWorkingPart())
        if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->MachineNote(m->noWorkReason());
}

void KeyShortcuts::Update() {
    // Enter (a controller's A stands in for it) acknowledges the banner that holds the controls.
    if (Input::GetKeyDown(KeyCode::Return)) PressShownBannerOk();
    if (Input::GetKeyDown(KeyCode::F)) SwitchMachine();
}

}  // namespace hm
