#pragma once
// Keeps a menu canvas's 1280x720 layout whole on any screen: a screen wider than 16:9 scales
// by its height (the extra width goes to the sides, where edge-anchored controls follow it), a
// narrower one by its width.
#include "platform/scene/Component.h"

namespace hm {

class FitCanvas : public Behaviour {
    HM_COMPONENT(FitCanvas, Behaviour)
public:
    void OnEnable() override { fit(); }
    void Update() override { fit(); }
    // The canvas's match for a screen of `width` x `height` pixels: 1 by height, 0 by width.
    static float MatchFor(float width, float height);

private:
    void fit();
};

}  // namespace hm
