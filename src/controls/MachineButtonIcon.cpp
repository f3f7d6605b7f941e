/*
 * Compares the current vehicle's implement with the last one shown and asks MobileControlsUI for a
 * new icon only when they differ.
 */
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
    // shown_ starts as Tractor, so without any_ a bare tractor would match at once and its icon
    // would not be set.
    if (any_ && now == shown_) return;
    ui->ChangeAttackButtonImage(MachineName(now));
    shown_ = now;
    any_ = true;
}

}  // namespace hm
