#pragma once
// A guide arrow that turns about the vertical axis toward its target on the late tick, and
// hides itself once the target is gone.
#include "core/PlayParts.h"

namespace hm {

class DirectionalArrow : public GuideArrow {
    HM_COMPONENT(DirectionalArrow, GuideArrow)
public:

    static void RegisterMessages(MessageTable& t);
    void UpdateTarget(Transform* newTarget) override;
    void LateUpdate() override;
    // Turns toward the target now (a newly shown arrow starts its ticks a frame later).
    void Face();
};

}  // namespace hm
