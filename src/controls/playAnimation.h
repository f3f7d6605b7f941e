#pragma once
// Plays the animator on its object forward while active; when switched off it sets the
// animator to play backward and deactivates its own object.
#include "platform/scene/Component.h"

namespace hm {

class playAnimation : public Behaviour {
    HM_COMPONENT(playAnimation, Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hm
