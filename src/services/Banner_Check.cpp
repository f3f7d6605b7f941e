#include "services/Banner_Check.h"

#include "platform/scene/SceneObject.h"

namespace hm {

void Banner_Check::setAll(bool on) {
    for (auto& b : banners)
        if (SceneObject* o = b.get()) o->SetActive(on);
}

void Banner_Check::OnEnable() {
    hidden_ = true;
    setAll(false);
}
// Only what it hid comes back: a panel put away before it was ever shown leaves the rest alone.
void Banner_Check::OnDisable() {
    if (hidden_) setAll(true);
    hidden_ = false;
}
void Banner_Check::OnDestroy() { setAll(false); }

}  // namespace hm
