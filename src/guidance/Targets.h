#pragma once
// Target spots that complete when the right machine drives in, things that face a target, and
// the tagged zones two level scripts count on.
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class GameManager;

class DetectTriggerTag : public Behaviour {
    HM_COMPONENT(DetectTriggerTag, Behaviour)
public:
    std::vector<std::string> tagtoDetect;
    Ref<SceneObject> Elemental;
    MachineType machineType = MachineType::Tractor;
    bool HasDirection = true;
    bool done = false;

    static void RegisterMessages(MessageTable& t);
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
    void Check_Completed();
};

class TargetPod : public Behaviour {
    HM_COMPONENT(TargetPod, Behaviour)
public:
    Ref<SceneObject> arrowTarget;
    Ref<SceneObject> previousTarget, arrowTractor, arrowHarvester, arrowCornHarvest, changeTarget;
    Ref<GameManager> checkLevels;

    static void RegisterMessages(MessageTable& t);
    void Update() override;
    void setarowtarget(SceneObject* setarrow) { arrowTarget = setarrow; }
};

class tigger_objects : public Behaviour {
    HM_COMPONENT(tigger_objects, Behaviour)
public:
    void OnTriggerEnter(Collider& col) override;
};


}  // namespace hm
