/*
 * Hides and shows the on-screen controls as a group and swaps the icon on the first action button.
 * Showing goes through SteeringChoice when there is one, so the settings decide between stick and
 * arrows.
 */
#include "controls/MobileControlsUI.h"

#include "controls/SteeringChoice.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace hm {

void MobileControlsUI::RegisterMessages(MessageTable& t) {
    t.add("DisableAllControls", &MobileControlsUI::DisableAllControls);
    t.add("ChangeAttackButtonImage", &MobileControlsUI::ChangeAttackButtonImage);
    t.add("ShowControls", &MobileControlsUI::ShowControls);
}

// Shown again (a banner let go of the controls), whatever a dialog hid comes back too.
void MobileControlsUI::OnEnable() { ShowControls(); }

void MobileControlsUI::DisableAllControls() {
    for (SceneObject* o : {joystick.get(), attack1.get(), attack2.get(), pedals.get()})
        if (o) o->SetActive(false);
    // The arrows belong to SteeringChoice and have to be hidden through its list.
    if (SteeringChoice* st = steering.get())
        for (auto& a : st->arrows)
            if (a) a->SetActive(false);
}

void MobileControlsUI::ShowControls() {
    // Turning the joystick on directly is only for a scene without SteeringChoice; otherwise it
    // could appear beside the arrows.
    if (SteeringChoice* st = steering.get()) st->apply();
    else if (joystick) joystick->SetActive(true);
    if (pedals) pedals->SetActive(true);
    if (attack1) attack1->SetActive(true);
    if (attack2) attack2->SetActive(true);
}

void MobileControlsUI::ChangeAttackButtonImage(const std::string& _name) {
    // The icon is read from child 0 and the fallback from entry 0, so both must exist.
    if (!attack1 || attacksIcons.empty() || attack1->transform().childCount() == 0) return;
    Image* icon = attack1->transform().GetChild(0)->gameObject().GetComponent<Image>();
    if (!icon) return;
    for (const IconImages& i : attacksIcons)
        if (i._name == _name) {
            icon->sprite = i._sprite;
            return;
        }
    icon->sprite = attacksIcons[0]._sprite;
}

}  // namespace hm
