#pragma once
// The commonest level script: mount the required implement, then work the field until 46.95
// percent of it is done. Each met step pays 100 coins; the last one ends the level as completed.
#include "farming/scripts/LevelScript.h"

namespace hm {

class L1_Script : public LevelScriptBase {
    HM_COMPONENT(L1_Script, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 46.95f;  // percent of the field
    float fieldGoal() const override { return kFieldThreshold; }

    Ref<SceneObject> toolCollider;
    MachineType _machineType = MachineType::Plowing_Machine;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields() { prepareFirstCheckedSlot(); }
    ScriptGoal currentGoal() const override;
};

}  // namespace hm
