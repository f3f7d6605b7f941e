#pragma once
// The help panel's line about what to do now: each time the panel opens, the text that says the
// level's current goal (whether or not its banner was posted), or the general tip when the level
// names none.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class Text;

class GoalHelp : public Behaviour {
    HM_COMPONENT(GoalHelp, Behaviour)
public:
    Ref<Text> label;
    std::string tip;  // shown when the level's goal has no text

    void OnEnable() override;
    // The line for the running level's goal now.
    static std::string Line(const std::string& tip);
};

}  // namespace hm
