#pragma once
// What the trolley carries, shown on it: a heap of grain, crates or animals from the moment the
// level has it loaded until it is delivered (the level script says which, LevelGoals::cargo).
#include "farming/LevelGoals.h"

namespace hm {

class TrolleyLoad : public Behaviour {
    HM_COMPONENT(TrolleyLoad, Behaviour)
public:
    Ref<SceneObject> grain, crates, animals;  // children of the trolley's model, hidden while empty

    void LateUpdate() override;

private:
    Ref<LevelGoals> script_;
    bool looked_ = false;
};

}  // namespace hm
