#pragma once
// The gated field trip: reach the start point, mount the implement, reach the field, work it
// to 46.95 percent.
#include "farming/scripts/LevelScript.h"

namespace hm {

class Level1 : public LevelScriptBase {
    HM_COMPONENT(Level1, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 46.95f;  // percent of the field
    float fieldGoal() const override { return kFieldThreshold; }
    static inline Ref<Level1> instance;
    // Shared with the zone watcher: 1 after the "Drive" zone, 3 after the "Feild" zone (from 2).
    static inline int& checkTriggers = GateCounts::level1;

    Ref<SceneObject> toolCollider;
    MachineType _machineType = MachineType::Spraying_Machine;
    int count = 0;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields() { prepareFirstCheckedSlot(); }
    ScriptGoal currentGoal() const override;
    // Its implement also while the start gate is still ahead: the one that glows from the start.
    MachineType wantedImplement() const override { return levelComplete ? MachineType::Tractor : _machineType; }

private:
    void postFromCount(bool activate);
    // Some of the checked field is worked (only the mounted implement works it).
    bool fieldStarted() const;
};

}  // namespace hm
