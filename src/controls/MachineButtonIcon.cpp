#include "controls/MachineButtonIcon.h"

#include "controls/MobileControlsUI.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void MachineButtonIcon::LateUpdate() {
    GameManager* gm = GameManager::instance();
    MobileControlsUI* ui = controls.get();
    if (!gm || !ui) return;
    const int v = GameManager::vehicle;
    if (v < 0 || v >= static_cast<int>(gm->playerVehicles.size()) || !gm->playerVehicles[static_cast<size_t>(v)]) return;
    const auto* fm = gm->playerVehicles[static_cast<size_t>(v)]->GetComponent<Farm_Machinery>();
    const MachineType now = fm ? fm->_machineType : MachineType::Tractor;
    // A harvester carries nothing to drop: no DROP while one is driven (shown again with the
    // controls, it goes again here before the frame is drawn).
    if (SceneObject* drop = ui->attack2.get(); drop && drop->activeSelf() && IsHarvester(now)) drop->SetActive(false);
    if (SceneObject* drop = ui->attack2.get(); drop && !drop->activeSelf() && !IsHarvester(now) && ui->attack1 &&
                                               ui->attack1->activeSelf())
        drop->SetActive(true);
    if (any_ && now == shown_) return;
    ui->ChangeAttackButtonImage(MachineName(now));
    shown_ = now;
    any_ = true;
}

}  // namespace hm
