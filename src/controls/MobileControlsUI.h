#pragma once
// The play scene's on-screen controls as one group: the steering stick (or the arrow buttons
// beside it, as the settings choose), the pedals, the look pad, and the two action buttons
// (the machine switch, whose icon can be changed by name, and the implement drop).
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Sprite.h"

namespace hm {

class SteeringChoice;

struct IconImages {
    std::string _name;
    SpritePtr _sprite;
};

class MobileControlsUI : public Behaviour {
    HM_COMPONENT(MobileControlsUI, Behaviour)
public:
    Ref<SceneObject> joystick;
    Ref<SceneObject> touchPad;
    Ref<SceneObject> attack1;  // its first child carries the icon image
    Ref<SceneObject> attack2;
    std::vector<IconImages> attacksIcons;
    Ref<SteeringChoice> steering;  // the stick or the arrows, as the settings say
    Ref<SceneObject> pedals;

    static void RegisterMessages(MessageTable& t);
    void OnEnable() override;

    // The stick (or the arrows), the pedals and the action buttons go; the touch pad stays.
    void DisableAllControls();
    // The first icon named `_name` (exact case); no match shows icon 0.
    void ChangeAttackButtonImage(const std::string& _name);
    // Back from DisableAllControls, with the steering control the settings now name.
    void ShowControls();
};

}  // namespace hm
