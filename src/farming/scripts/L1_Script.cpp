/*
 * Sets up mounting and field work as two steps, and describes the same two stages as a goal for
 * whoever follows the script. Until the first objective is met the goal is only to mount; after
 * that it names the route, the field and the share.
 */
#include "farming/scripts/L1_Script.h"

namespace hm {

void L1_Script::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &L1_Script::InitializeFields); }

void L1_Script::Start() {
    openWith(_machineType);
    enableGate(toolCollider);
    steps = {
        {0, [this] { return mounted(_machineType); },
         [this] {
             pay(100, Earning::Hitch);
             postPerSlot(1);
         }},
        {1, [this] { return checkedFieldsAt(kFieldThreshold); },
         [this] {
             // Keeps a level that has already ended from paying and ending again.
             if (levelComplete) return;
             pay(100, Earning::Field);
             endLevel();
         },
         [this] {
             if (checkWheat || checkCorn) setActivity(0, true);
         }},
    };
}

ScriptGoal L1_Script::currentGoal() const {
    ScriptGoal g;
    g.phased = true;
    g.machine = _machineType;
    g.working = true;
    g.finished = levelComplete;
    // A list that is still too short is treated as not yet mounted, which also guards the index.
    if (Objectives.size() < 2 || !Objectives[0]) {
        g.mountStep = true;
        g.text = 0;
        return g;
    }
    g.route = true;
    g.field = fieldToWork(kFieldThreshold);
    g.text = slotText(1, g.field.get());
    g.share = kFieldThreshold;
    // With no field left to work the goal is finished, even before levelComplete is set.
    g.finished = levelComplete || !g.field;
    return g;
}

}  // namespace hm
