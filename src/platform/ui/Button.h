#pragma once
// A push button: onClick fires when it is pressed and released while interactable (or pressed
// by the input script's "click").
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace hm {

class Button : public Selectable {
    HM_COMPONENT(Button, Selectable)
public:
    Button();

    UiEvent<> onClick;
    // A tap on the button while it cannot act (shown but not interactable): the screen says why.
    UiEvent<> onRefused;

    // Fires onClick when active and interactable; false otherwise.
    bool Press();
    void OnPointerClick(const PointerEventData& e) override;
    void DumpFields(nlohmann::json& out) const override;
};

}  // namespace hm
