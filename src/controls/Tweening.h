#pragma once
// Slides a panel of buttons in from the side each time it is shown: parked at world x = 250
// when hidden, it eases to local x = 0 over 0.5 s (elastic, overshooting a little) when shown.
#include "platform/scene/Component.h"

namespace hm {

class Tweening : public Behaviour {
    HM_COMPONENT(Tweening, Behaviour)
public:
    static constexpr float kParkedX = 250.0f;  // world x while hidden
    static constexpr float kSlideSeconds = 0.5f;

    Ref<SceneObject> Buttons;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hm
