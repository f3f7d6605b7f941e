#pragma once
// Free practice: asks for one implement and says so once it is on; pays nothing and never ends
// the level, so the farm stays open to drive, switch implements and work any field.
#include "farming/scripts/LevelScript.h"

namespace hm {

class Tractor_Tutorial_Script : public LevelScriptBase {
    HM_COMPONENT(Tractor_Tutorial_Script, LevelScriptBase)
public:
    static inline const std::string kFirstMessage = "Go And Attached the Required Machinery Part";

    static constexpr float kWholeField = 100.0f;  // percent: a hand on AUTO works all of it

    MachineType _machineType = MachineType::Plaining_Machine;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields();
    ScriptGoal currentGoal() const override;
};

}  // namespace hm
