/*
 * Switches the component's own object on and off, through two messages that a button's listener
 * can name.
 */
#include "uikit/PanelToggle.h"

#include "platform/scene/SceneObject.h"

namespace hm {

void PanelToggle::RegisterMessages(MessageTable& t) {
    t.add("Open", &PanelToggle::Open);
    t.add("Close", &PanelToggle::Close);
}

void PanelToggle::Open() { gameObject().SetActive(true); }
void PanelToggle::Close() { gameObject().SetActive(false); }

}  // namespace hm
