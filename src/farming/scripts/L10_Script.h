#pragma once
// Hitch the trolley, reach one target spot, then another.
#include "farming/scripts/LevelScript.h"

namespace hm {

class L10_Script : public LevelScriptBase {
    HM_COMPONENT(L10_Script, LevelScriptBase)
public:
    Ref<SceneObject> toolCollider;

    void Start() override;
    ScriptGoal currentGoal() const override;
    // Loaded at the first spot (the animal pens load animals, the grain store grain, the loading
    // bay crates of corn) until the second.
    Cargo cargo() const override;

protected:
    bool held() const override { return Activities.size() < 4; }
};

}  // namespace hm
