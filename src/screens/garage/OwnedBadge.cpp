/*
 * Polls VehicalSelection's ownership and scheme in use on every Update, so a purchase or a new
 * pick shows without an event.
 */
#include "screens/garage/OwnedBadge.h"

#include "screens/garage/VehicalSelection.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void OwnedBadge::refresh() {
    const bool locked = !VehicalSelection::Owned(vehicle, scheme);
    if (SceneObject* p = padlock.get(); p && p->activeSelf() != locked) p->SetActive(locked);
    // A locked scheme never gets the tick, even if InUse() names it.
    const bool worn = !locked && VehicalSelection::InUse(vehicle) == scheme;
    if (SceneObject* m = inUse.get(); m && m->activeSelf() != worn) m->SetActive(worn);
}

}  // namespace hm
