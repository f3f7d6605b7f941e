/*
 * Routes three lifecycle hooks through setAll, which skips empty references and ignores whether a
 * banner was already hidden.
 */
#include "services/Banner_Check.h"

#include "platform/scene/SceneObject.h"

namespace hm {

void Banner_Check::setAll(bool on) {
    for (auto& b : banners)
        if (SceneObject* o = b.get()) o->SetActive(on);
}

void Banner_Check::OnEnable() { setAll(false); }
void Banner_Check::OnDisable() { setAll(true); }
void Banner_Check::OnDestroy() { setAll(false); }

}  // namespace hm
