#pragma once
// Back: Escape on the desktop, the phone's back key. The first rule whose panel is shown takes
// it and presses that panel's control as a tap would (same sound, same analytics); a rule with
// no control, or one that cannot be pressed just now, lets Back do nothing while its panel is
// up. With no rule taking it, `otherwise` fires.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiEvent.h"

namespace hm {

class Button;

class BackKey : public Behaviour {
    HM_COMPONENT(BackKey, Behaviour)
public:
    struct Rule {
        Ref<SceneObject> shown;  // the rule applies while this is shown in the scene
        Ref<Button> press;
    };
    std::vector<Rule> rules;
    UiEvent<> otherwise;

    // While `shown` is up, Back presses `press` (nothing when it is null).
    void When(SceneObject* shown, Button* press) { rules.push_back({shown, press}); }

    void Update() override;
    // What one press of Back does.
    void Back();
    void DumpFields(nlohmann::json& out) const override;
};

}  // namespace hm
