#pragma once
// The marker the guide stands over its aim, seen from afar: a tall beam of light over the roofs
// and hedges, a ring on the ground and a chevron over it. The ring breathes and the chevron bobs
// so the eye finds them among still things.
#include "platform/scene/Component.h"

namespace hm {

class TargetMarker : public Behaviour {
    HM_COMPONENT(TargetMarker, Behaviour)
public:
    Ref<Transform> ring;
    Ref<Transform> chevron;
    float chevronHeight = 7.0f;  // metres over the ground, the middle of its bob

    void Update() override;
};

}  // namespace hm
