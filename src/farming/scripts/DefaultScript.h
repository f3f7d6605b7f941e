#pragma once
// The harvester level: work the first field slot to 46.95 percent with the wheat harvester
// (then, if the second slot is checked, that one with the corn harvester). It pays nothing.
#include "farming/scripts/LevelScript.h"

namespace hm {

class DefaultScript : public LevelScriptBase {
    HM_COMPONENT(DefaultScript, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 46.95f;  // percent of each field
    static constexpr int kWheatHarvester = 1;
    static constexpr int kCornHarvester = 2;
    float fieldGoal() const override { return kFieldThreshold; }

    bool changeVehicle = false;
    bool conditionLeave = false;
    int actions = 0;  // 1 once the first slot is done, 3 once the switch to the corn harvester is made

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields() { prepareBothSlots(); }
    ScriptGoal currentGoal() const override;

private:
    void switchTo(int vehicle);
};

}  // namespace hm
