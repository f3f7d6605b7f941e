#pragma once
// Shows the on-screen steering the player chose in the settings: the two arrow buttons or the
// stick. Follows a change made while the level runs (the pause panel's settings row).
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class SteeringChoice : public Behaviour {
    HM_COMPONENT(SteeringChoice, Behaviour)
public:
    std::vector<Ref<SceneObject>> arrows;  // shown for "arrows"
    Ref<SceneObject> stick;                // shown for "stick"; without one the arrows stay

    void OnEnable() override;
    void Update() override;
    // Shows the choice in force now (the controls coming back after being hidden).
    void apply();
    // The mode actually shown (a stick chosen where there is none shows the arrows).
    int shownMode() const { return shown_; }

private:
    int version_ = -1;
    int shown_ = -1;
    bool hadStick_ = false;
};

}  // namespace hm
