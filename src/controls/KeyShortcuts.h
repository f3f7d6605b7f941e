#pragma once
// Keyboard shortcuts of the play scene: F switches the mounted machine's working part, Enter
// presses OK on the banner that holds the controls. Escape is Back (BackKey).
#include "platform/scene/Component.h"

namespace hm {

class KeyShortcuts : public Behaviour {
    HM_COMPONENT(KeyShortcuts, Behaviour)
public:
    void Update() override;
    // Presses the shown banner's OK button; false when no banner waits for one.
    static bool PressShownBannerOk();
};

}  // namespace hm
