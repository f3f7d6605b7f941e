#pragma once
// Level scripts beyond the commonest one: the gated field trip, spraying with a shop route,
// driving a route home, and taking the trolley to two target spots.
#include "farming/LevelScript.h"

namespace hm {

// Reach the start point, mount the implement, reach the field, work it to 46.95 percent.
class Level1 : public LevelScriptBase {
    HM_COMPONENT(Level1, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 46.95f;
    static inline Ref<Level1> instance;
    // Shared with the zone watcher: 1 after the "Drive" zone, 3 after the "Feild" zone (from 2).
    static inline int checkTriggers = 0;

    Ref<SceneObject> toolCollider;
    MachineType _machineType = MachineType::Spraying_Machine;
    int count = 0;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void InitializeFields();

private:
    void postFromCount(bool activate);
};

// Mount the sprayer, spray a quarter of the field, then follow the route it hands out to the
// shop.
class PathSystem;

class Spraying_Level : public LevelScriptBase {
    HM_COMPONENT(Spraying_Level, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 25.0f;
    // 0 at the start, 1 once the route is handed out, 2 once the vehicle reached the shop.
    static inline int checkPoints = 0;

    Ref<SceneObject> toolCollider;
    MachineType _machineType = MachineType::Spraying_Machine;
    Ref<PathSystem> instance;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void InitializeFields();

private:
    void handOutRoute();
};

// Hitch the trolley, reach one target spot, then another.
class L10_Script : public LevelScriptBase {
    HM_COMPONENT(L10_Script, LevelScriptBase)
public:
    Ref<SceneObject> toolCollider;

    void Start() override;
    void Update() override;
};

}  // namespace hm
