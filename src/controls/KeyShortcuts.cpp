#include "controls/KeyShortcuts.h"

#include "core/GameManager.h"
#include "hud/VHUD_Managera.h"
#include "platform/ui/Button.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

bool KeyShortcuts::PressShownBannerOk() {
    VHUD_Managera* hud = VHUD_Managera::instance();
    if (!hud || hud->checkMessage) return false;
    const int i = hud->messageCount;
    if (i < 0 || i >= static_cast<int>(hud->banners.size())) return false;
    SceneObject* slot = hud->banners[static_cast<size_t>(i)].mainObject.get();
    if (!slot || !slot->activeInHierarchy()) return false;
    Transform* ok = slot->transform().Find("Ok");
    Button* b = ok ? ok->gameObject().GetComponent<Button>() : nullptr;
    return b && b->Press();
}

void KeyShortcuts::RegisterMessages(MessageTable& t) { t.add("SwitchMachine", &KeyShortcuts::SwitchMachine); }

void KeyShortcuts::SwitchMachine() {
    if (Time::timeScale() <= 0.0f) return;
    if (GameManager* gm = GameManager::instance()) gm->ActivateMachine();
}

void KeyShortcuts::Update() {
    // Enter (a controller's A stands in for it) acknowledges the banner that holds the controls.
    if (Input::GetKeyDown(KeyCode::Return)) PressShownBannerOk();
    if (Input::GetKeyDown(KeyCode::F)) SwitchMachine();
}

}  // namespace hm
