#pragma once
// Tells the scene when a panel is shown and hidden, whichever way it was opened or closed (a
// button, Back, the window losing focus).
#include "platform/scene/Component.h"
#include "platform/ui/UiEvent.h"

namespace hm {

class PanelShown : public Behaviour {
    HM_COMPONENT(PanelShown, Behaviour)
public:
    UiEvent<> onShown;
    UiEvent<> onHidden;

    void OnEnable() override { onShown.Invoke(); }
    void OnDisable() override { onHidden.Invoke(); }
};

}  // namespace hm
