/*
 * Sets up a trolley level as three chained steps, where meeting one switches on the activities the
 * next needs. The cargo, the goal's text and the mounting flag are worked out from Objectives on
 * each call, so they follow the steps without state of their own.
 */
#include "farming/scripts/L10_Script.h"

#include "hud/VHUD_Managera.h"

namespace hm {

void L10_Script::Start() {
    // The marker goes on the trolley, the implement the first step asks for.
    lightTool(MachineType::Trolly);
    post(0, 0);
    enableGate(toolCollider);
    steps = {
        {0, [this] { return activityIs(0, MachineType::Trolly); },
         [this] {
             pay(100, Earning::Hitch);
             post(1, 0);
             setActivity(1, true);
         }},
        {1, [this] { return targetDone(1); },
         [this] {
             pay(100, Earning::Level);
             post(2, 0);
             setActivity(2, true);
             setActivity(3, true);
         }},
        {2, [this] { return targetDone(2); },
         [this] {
             if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->ClearMessage(0);
             pay(100, Earning::Level);
             endLevel();
         }},
    };
}

Cargo L10_Script::cargo() const {
    // The load exists only between steps 1 and 2; the size checks come before the indexing they
    // protect.
    if (Objectives.size() < 3 || !Objectives[1] || Objectives[2] || Activities.size() < 2 || !Activities[1]) return Cargo::None;
    const std::string& at = Activities[1]->name;
    // The first spot's object name picks the load, and any name but these two means crates, so
    // renaming that object changes what is carried.
    return at == "AnimalPens" ? Cargo::Animals : at == "GrainStore" ? Cargo::Grain : Cargo::Crates;
}

ScriptGoal L10_Script::currentGoal() const {
    ScriptGoal g;
    g.finished = levelComplete;
    g.machine = MachineType::Trolly;
    g.mountStep = Objectives.empty() || !Objectives[0];
    g.target = pendingTarget();
    // Objectives of true, false, false give text 1; once the second is met it stays at 2.
    g.text = g.mountStep ? 0 : Objectives.size() > 1 && !Objectives[1] ? 1 : 2;
    return g;
}

}  // namespace hm
