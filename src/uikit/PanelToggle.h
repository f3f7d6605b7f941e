#pragma once
// Opens and closes the panel it sits on, for controls that only show or hide a panel (a
// dialog's close button, the menu's settings button).
#include "platform/scene/Component.h"

namespace hm {

class PanelToggle : public Behaviour {
    HM_COMPONENT(PanelToggle, Behaviour)
public:
    static void RegisterMessages(MessageTable& t);
    void Open();
    void Close();
};

}  // namespace hm
