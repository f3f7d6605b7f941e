#pragma once
// Drive along the level's route to its end.
#include "farming/scripts/LevelScript.h"

namespace hm {

class Return_Farm : public LevelScriptBase {
    HM_COMPONENT(Return_Farm, LevelScriptBase)
public:
    Ref<Transform> spawnPoint;
    MachineType _machineType = MachineType::Trolly;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields();
    ScriptGoal currentGoal() const override;

protected:
    // The first objective is a gate the level may set: while set, nothing is tested.
    bool held() const override { return Objectives[0]; }
};

}  // namespace hm
