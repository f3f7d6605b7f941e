#pragma once
// Keyboard shortcuts of the play scene: F switches the mounted machine's working part through
// the switch the WORK button uses, Enter presses the mission card's START or OK on the banner
// that holds the controls.
// Escape is Back (BackKey).
#include "platform/scene/Component.h"

namespace hm {

class KeyShortcuts : public Behaviour {
    HM_COMPONENT(KeyShortcuts, Behaviour)
public:
    static void RegisterMessages(MessageTable& t);
    void Update() override;
    // The machine switch of both F and the WORK button: a game standing still (paused, or
    // behind the mission panel) switches nothing; with nothing to switch the HUD says why.
    void SwitchMachine();
    // Presses the shown mission card's START or banner's OK; false when none waits for one.
    static bool PressShownBannerOk();
};

}  // namespace hm
