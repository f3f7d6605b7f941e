#pragma once
// Keyboard shortcuts of the play scene: F switches the mounted machine's working part, Escape
// opens or closes the pause panel (not over the mission, help or level-end panels), Enter
// presses OK on the banner that holds the controls.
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
