#pragma once
// Ends the route of the vehicle it sits on, while it is the one driven, once the player works
// the field the level wants worked: a gate the player drove past on the way (or cut across) no
// longer pulls them back off the field. The route counts as finished, so a route handed out
// later starts at its own first gate.
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Field_Controller;
class LevelGoals;

class FieldRouteHandoff : public Behaviour {
    HM_COMPONENT(FieldRouteHandoff, Behaviour)
public:
    void Start() override;
    void Update() override;

private:
    Ref<LevelGoals> script_;
    std::vector<Ref<Field_Controller>> fields_;
    float worked_ = 0.0f;
};

}  // namespace hm
