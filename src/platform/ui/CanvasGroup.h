#pragma once
// Fades and switches off a whole branch of the interface: alpha multiplies every widget under
// it, interactable=false disables its buttons and sliders, blocksRaycasts=false lets pointers
// pass through it to what lies below. An invisible group (alpha 0) still blocks pointers
// unless blocksRaycasts is off.
#include "platform/scene/Component.h"

namespace hm {

class CanvasGroup : public Behaviour {
    HM_COMPONENT(CanvasGroup, Behaviour)
public:
    float alpha = 1.0f;  // used clamped to [0, 1]
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float clampedAlpha() const { return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    void DumpFields(nlohmann::json& out) const override;
};

}  // namespace hm
