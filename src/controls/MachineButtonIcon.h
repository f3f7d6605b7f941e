#pragma once
// Keeps the machine button's icon on the implement the driven vehicle carries (a harvester's
// own header, the bare tractor's gear), by name through MobileControlsUI.
#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class MobileControlsUI;

class MachineButtonIcon : public Behaviour {
    HM_COMPONENT(MachineButtonIcon, Behaviour)
public:
    Ref<MobileControlsUI> controls;

    // After the frame ticks, where pick-up points and drops have switched the machine.
    void LateUpdate() override;
    MachineType shown() const { return shown_; }

private:
    MachineType shown_ = MachineType::Tractor;
    bool any_ = false;
};

}  // namespace hm
