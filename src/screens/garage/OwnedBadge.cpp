#include "screens/garage/OwnedBadge.h"

#include "screens/garage/VehicalSelection.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void OwnedBadge::refresh() {
    if (SceneObject* p = padlock.get()) {
        const bool locked = !VehicalSelection::Owned(vehicle, scheme);
        if (p->activeSelf() != locked) p->SetActive(locked);
    }
}

}  // namespace hm
