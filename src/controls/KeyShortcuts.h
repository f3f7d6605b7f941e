#pragma once
// Keyboard shortcuts of the play scene: F switches the mounted machine's working part, Escape
// opens or closes the pause panel (not over the mission, help or level-end panels).
#include "platform/scene/Component.h"

namespace hm {

class KeyShortcuts : public Behaviour {
    HM_COMPONENT(KeyShortcuts, Behaviour)
public:
    void Update() override;
};

}  // namespace hm
