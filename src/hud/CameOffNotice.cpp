/*
 * Watches the driven vehicle's cameOffCount and shows a timed panel when it changes. Update keeps
 * the last count seen for one vehicle; on a change it asks the level script which implement is
 * wanted, builds the message with Text and starts the countdown.
 */
#include "hud/CameOffNotice.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/Prompts.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
std::string spaced(MachineType t) {
    std::string n = MachineName(t);
    std::replace(n.begin(), n.end(), '_', ' ');
    return n;
}
}  // namespace

// The wanted implement is named only when it differs from the lost one. If they are the same, or
// wanted is no implement, the advice is to hitch the lost one again.
std::string CameOffNotice::Text(MachineType lost, MachineType wanted) {
    const std::string head = "The " + spaced(lost) + " came off";
    if (IsImplement(wanted) && wanted != lost)
        return head + " — back up and drive into the " + spaced(wanted) + " again to hitch it ({Brake} reverses)";
    return head + " — back up to it and drive into it to hitch it again ({Brake} reverses)";
}

void CameOffNotice::Start() {
    // Only the chosen level's environment is active, so its script is the one found.
    script_ = FindObjectOfType<LevelGoals>();
    if (SceneObject* p = panel.get()) p->SetActive(false);
}

void CameOffNotice::Update() {
    GameManager* g = gm.get();
    const int v = GameManager::vehicle;
    SceneObject* vehicle = g && v >= 0 && v < static_cast<int>(g->playerVehicles.size())
                               ? g->playerVehicles[static_cast<size_t>(v)].get()
                               : nullptr;
    auto* fm = vehicle ? vehicle->GetComponent<Farm_Machinery>() : nullptr;
    SceneObject* p = panel.get();
    if (!fm || !p) return;
    if (vehicle != watched_.get()) {
        // Another vehicle: only what comes off it from now on.
        watched_ = vehicle;
        seen_ = fm->cameOffCount;
    }
    // Tested for any difference, so several losses between two frames give a single notice.
    if (fm->cameOffCount != seen_) {
        seen_ = fm->cameOffCount;
        const LevelGoals* s = script_.get();
        const MachineType wanted = s ? s->currentGoal().machine : MachineType::Tractor;
        if (PromptText* t = label.get()) t->Show(Text(fm->cameOff, wanted));
        p->SetActive(true);
        // A further loss while the panel is up starts the full time again with the new text.
        left_ = showSeconds;
        return;
    }
    if (!p->activeSelf()) return;
    left_ -= Time::deltaTime();
    if (left_ <= 0.0f || fm->isMounted) p->SetActive(false);
}

}  // namespace hm
