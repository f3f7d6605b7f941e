#pragma once
// The half field: the level shows a smaller twin of its field and starts the tractor out by
// it; working a third of the half (35.18 percent; 34.95 on the second slot) ends the level.
#include "farming/scripts/LevelScript.h"

namespace hm {

class HalfFeild : public LevelScriptBase {
    HM_COMPONENT(HalfFeild, LevelScriptBase)
public:
    static constexpr float kWheatThreshold = 35.18f;  // percent of the first slot's field
    static constexpr float kCornThreshold = 34.95f;   // percent of the second slot's field
    float fieldGoal() const override { return checkWheat ? kWheatThreshold : kCornThreshold; }

    Ref<Transform> spawnPoint;
    MachineType _machineType = MachineType::Plowing_Machine;
    Ref<Field_Controller> _wheatField1;  // the full field the half one stands in for: hidden

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields() { prepareFirstCheckedSlot(); }
    ScriptGoal currentGoal() const override;

protected:
    // The first objective is a gate the level may set: while set, nothing is tested.
    bool held() const override { return Objectives[0]; }

private:
    // The first checked field still short of its slot's share, with that share.
    Field_Controller* fieldToWork(float* share) const;
};

}  // namespace hm
