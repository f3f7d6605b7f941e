/*
 * Plays a spraying level in three steps: mount the implement, work the checked fields to the
 * threshold, then follow a route to the shop. The shared checkPoints counter ties the last two
 * together: Start sets it to 0, handing out the route sets it to 1, and the level ends when it
 * reads 2.
 */
#include "farming/scripts/Spraying_Level.h"

#include "guidance/PathSystem.h"

namespace hm {

void Spraying_Level::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Spraying_Level::InitializeFields); }

void Spraying_Level::Start() {
    openWith(_machineType);
    enableGate(toolCollider);
    // The counter is static and outlives the level; a 2 left from an earlier play would block the
    // route and meet the last step at once.
    checkPoints = 0;
    steps = {
        {0, [this] { return mounted(_machineType); },
         [this] {
             pay(100, Earning::Hitch);
             postPerSlot(1);
         }},
        {1, [this] { return checkedFieldsAt(kFieldThreshold); },
         [this] {
             pay(100, Earning::Field);
             postPerSlot(2);
             if (checkWheat || checkCorn) {
                 setActivity(1, false);
                 handOutRoute();
             }
         },
         [this] {
             if (checkWheat || checkCorn) setActivity(0, true);
         }},
        {2, [] { return checkPoints == 2; },
         [this] {
             pay(100, Earning::Level);
             endLevel();
         }},
    };
}

void Spraying_Level::handOutRoute() {
    // Hands the route out once per start, and never puts a counter that has moved on back to 1.
    if (checkPoints != 0) return;
    if (PathSystem* p = instance.get()) p->farmingWaypoints();
    checkPoints = 1;
}

ScriptGoal Spraying_Level::currentGoal() const {
    ScriptGoal g;
    // Guards the indexing below, which reads objectives 0 and 1.
    if (Objectives.size() < 3 || levelComplete) {
        g.finished = true;
        return g;
    }
    g.machine = _machineType;
    g.working = true;
    if (!Objectives[0]) {
        g.mountStep = true;
        g.text = 0;
    } else if (!Objectives[1]) {
        // The way to the field first, then passes until a quarter of it is sprayed.
        g.route = true;
        g.field = checkedField();
        g.share = kFieldThreshold;
        g.text = slotText(1, g.field.get());
    } else {
        // The route to the shop it handed out, then into the shop's zone.
        g.route = true;
        g.target = zone("Shop");
        // No field is passed, so the text is the first of the pair posted for this step, index 2.
        g.text = slotText(2, nullptr);
    }
    return g;
}

}  // namespace hm
