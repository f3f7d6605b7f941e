/*
 * Reacts to machines driving into trigger zones, and turns objects toward a target. A
 * DetectTriggerTag moves the GameManager's marker to itself when enabled and hides it once a
 * fitting machine enters; tigger_objects instead advances the shared GateCounts, which hold the
 * progress between crossings.
 */
#include "guidance/Targets.h"

#include <algorithm>

#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void DetectTriggerTag::RegisterMessages(MessageTable& t) { t.add("Check_Completed", &DetectTriggerTag::Check_Completed); }

void DetectTriggerTag::OnEnable() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    if (SceneObject* marker = gm->Elemental.get()) {
        Elemental = marker;
        marker->transform().setPosition(transform().position());
        marker->SetActive(true);
    }
    if (HasDirection) gm->UpdateDirectionalArrow(&transform());
}

// The collider needs a listed tag and, on the same object, a Farm_Machinery of the wanted type;
// anything else leaves the spot open. The done flag keeps a further collider from completing it
// twice.
void DetectTriggerTag::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (std::find(tagtoDetect.begin(), tagtoDetect.end(), tag) == tagtoDetect.end()) return;
    if (done || !gameObject().activeInHierarchy()) return;
    auto* fm = other.gameObject().GetComponent<Farm_Machinery>();
    if (!fm || fm->_machineType != machineType) return;
    done = true;
    gameObject().SetActive(false);
    if (SceneObject* marker = Elemental.get()) marker->SetActive(false);
    if (HasDirection)
        if (GameManager* gm = GameManager::instance()) gm->DisableDirectionalArrow();
}

void DetectTriggerTag::Check_Completed() {
    done = true;
    gameObject().SetActive(false);
}

void TargetPod::RegisterMessages(MessageTable& t) { t.add("setarowtarget", &TargetPod::setarowtarget); }

void TargetPod::Update() {
    if (SceneObject* t = arrowTarget.get()) transform().LookAt(t->transform().position());
}

void tigger_objects::OnTriggerEnter(Collider& col) {
    const std::string& tag = col.gameObject().tag;
    // Only the first crossing counts: the way on to the field may cross the start gate again.
    if (tag == "Drive" && GateCounts::level1 == 0) GateCounts::level1 = 1;
    // Counts only from 2, so entering this zone earlier changes nothing; the step from 1 to 2 has
    // to be made elsewhere first.
    if (tag == "Feild" && GateCounts::level1 == 2) GateCounts::level1 = 3;
    if (tag == "Shop") GateCounts::farmShop = 2;
}

}  // namespace hm
