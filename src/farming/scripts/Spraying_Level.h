#pragma once
// Mount the sprayer, spray a quarter of the field, then follow the route it hands out to the
// shop.
#include "farming/scripts/LevelScript.h"

namespace hm {

class PathSystem;

class Spraying_Level : public LevelScriptBase {
    HM_COMPONENT(Spraying_Level, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 25.0f;  // percent of the field
    float fieldGoal() const override { return kFieldThreshold; }
    // 0 at the start, 1 once the route is handed out, 2 once the vehicle reached the shop.
    static inline int& checkPoints = GateCounts::farmShop;

    Ref<SceneObject> toolCollider;
    MachineType _machineType = MachineType::Spraying_Machine;
    Ref<PathSystem> instance;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void InitializeFields() { prepareFirstCheckedSlot(); }
    ScriptGoal currentGoal() const override;

private:
    void handOutRoute();
};

}  // namespace hm
