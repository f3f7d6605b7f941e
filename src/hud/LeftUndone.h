#pragma once
// The failure panel's line about what the level still wanted when it was lost: the current
// goal in its own words, and on a field level how far the field got against the share asked.
// A loss never reads as praise: it says only what was left to do.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class LevelGoals;
class Text;

class LeftUndone : public Behaviour {
    HM_COMPONENT(LeftUndone, Behaviour)
public:
    Ref<Text> label;

    void OnEnable() override;
    // The line for the running level's script now ("" with no script or nothing left).
    static std::string Line();
    static std::string Line(const LevelGoals& script);
};

}  // namespace hm
