/*
 * Copies the indicator's active flag to the button's colour and label each LateUpdate; a missing
 * indicator reads as off.
 */
#include "hud/WorkSwitchLook.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hm {

void WorkSwitchLook::LateUpdate() {
    on_ = indicator && indicator->activeSelf();
    if (Image* f = face.get()) f->color = on_ ? onColor : offColor;
    if (Text* t = label.get()) t->text = on_ ? onText : offText;
}

}  // namespace hm
