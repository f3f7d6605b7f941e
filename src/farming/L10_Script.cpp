/*
 * Builds a three-step trolley level at start: each step pairs a test with what happens once it is
 * met, and the first two pay, post the next text and switch on what follows. The tests read the
 * Activities themselves, first for a trolley, then for the done flag of a DetectTriggerTag.
 * currentGoal reads those same flags, so its target moves on as spots are reached.
 */
#include "farming/L10_Script.h"

#include "farming/Farm_Machinery.h"
#include "guidance/Targets.h"
#include "hud/VHUD_Managera.h"

namespace hm {

namespace {
bool isTrolley(SceneObject* vehicle) {
    auto* fm = vehicle ? vehicle->GetComponent<Farm_Machinery>() : nullptr;
    return fm && fm->_machineType == MachineType::Trolly;
}

// A null object, or one without the tag, counts as not done, so its step keeps waiting.
bool targetDone(SceneObject* o) {
    auto* t = o ? o->GetComponent<DetectTriggerTag>() : nullptr;
    return t && t->done;
}
}  // namespace

void L10_Script::Start() {
    // The marker goes on the trolley, the implement the first step asks for.
    lightTool(MachineType::Trolly);
    post(0, 0);
    enableGate(toolCollider);
    steps = {
        {0, [this] { return isTrolley(Activities[0].get()); },
         [this] {
             pay(100);
             post(1, 0);
             setActivity(1, true);
         }},
        {1, [this] { return targetDone(Activities[1].get()); },
         [this] {
             pay(100);
             post(2, 0);
             setActivity(2, true);
             setActivity(3, true);
         }},
        {2, [this] { return targetDone(Activities[2].get()); },
         [this] {
             if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->ClearMessage(0);
             pay(100);
             endLevel();
         }},
    };
}

ScriptGoal L10_Script::currentGoal() const {
    ScriptGoal g;
    g.finished = levelComplete;
    g.machine = MachineType::Trolly;
    // An empty list counts as the mounting step, and testing for it first keeps index 0 from being
    // read there.
    g.mountStep = Objectives.empty() || !Objectives[0];
    // The first target spot still waiting for a vehicle.
    for (auto& a : Activities)
        if (SceneObject* o = a.get())
            if (auto* t = o->GetComponent<DetectTriggerTag>())
                if (o->activeInHierarchy() && !t->done) {
                    g.target = &o->transform();
                    break;
                }
    return g;
}

}  // namespace hm
