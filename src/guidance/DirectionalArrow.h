#pragma once
// A guide arrow that turns about the vertical axis toward its target on the late tick, and
// hides itself once the target is gone.
#include "platform/scene/Component.h"

namespace hm {

class DirectionalArrow : public Behaviour {
    HM_COMPONENT(DirectionalArrow, Behaviour)
public:
    Ref<Transform> target;

    static void RegisterMessages(MessageTable& t);
    void UpdateTarget(Transform* newTarget);
    void LateUpdate() override;
};

}  // namespace hm
