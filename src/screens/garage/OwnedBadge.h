#pragma once
// The padlock on a garage scheme button: shown while that scheme is not owned, so the row of
// schemes says at a glance what is already yours; and the tick on the one the vehicle wears.
#include "platform/scene/Component.h"

namespace hm {

class OwnedBadge : public Behaviour {
    HM_COMPONENT(OwnedBadge, Behaviour)
public:
    int vehicle = 0;  // garage vehicle index
    int scheme = 0;
    Ref<SceneObject> padlock;
    Ref<SceneObject> inUse;  // shown on the scheme in use
    void Start() override { refresh(); }
    void Update() override { refresh(); }

private:
    void refresh();
};

}  // namespace hm
