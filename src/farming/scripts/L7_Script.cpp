/*
 * Chains a harvest, a trolley hitch and two target spots into four steps, changing the player's
 * vehicle on the way: the harvester for the field, the tractor from then on. Each met step
 * prepares the next by posting its text or switching on its objects. currentGoal derives vehicle,
 * implement and text from the same Objectives.
 */
#include "farming/scripts/L7_Script.h"

#include "core/GameManager.h"

namespace hm {

void L7_Script::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &L7_Script::InitializeFields); }

// Leaves changeVehicle true even without a manager; the first step's tick reads it to switch to
// the harvester once and not on every tick.
void L7_Script::switchTo(int vehicle) {
    changeVehicle = false;
    if (GameManager* gm = parent.get()) gm->CycleVehicles(vehicle);
    changeVehicle = true;
}

// The amount grows with _score: at 200 the call asks for 300.
void L7_Script::payMore(Earning kind) { pay(_score + 100, kind); }

void L7_Script::Start() {
    Invoke("InitializeFields", 0.5f);
    setActivity(kHarvestMarker, true);
    // count serves as both text index and slot. From 0 with both slots checked, text 0 goes to
    // slot 0 and text 1 to slot 1; corn alone uses the unchanged count.
    if (checkWheat) {
        post(static_cast<size_t>(count), count);
        count += 1;
    }
    if (checkCorn) post(static_cast<size_t>(count), count);
    steps = {
        {0, [this] { return checkedFieldsAt(kFieldThreshold); },
         [this] {
             payMore(Earning::Field);
             switchTo(kTractor);
             post(1, 0);
             setActivity(kHarvestMarker, false);
             GameManager* gm = parent.get();
             // The size test must come before the indexing, and an empty tool entry is skipped.
             if (gm && gm->playerTools.size() > ImplementSlot(MachineType::Trolly) && gm->playerTools[ImplementSlot(MachineType::Trolly)])
                 gm->playerTools[ImplementSlot(MachineType::Trolly)]->SendMessage("EnableParticle");
         },
         // The harvester takes over on the first tick of the level.
         [this] {
             if (checkCorn && !changeVehicle) switchTo(kHarvester);
         }},
        {1, [this] { return activityIs(kTrolleyCheck, MachineType::Trolly); },
         [this] {
             payMore(Earning::Hitch);
             post(2, 0);
             setActivity(kSilo, true);
         }},
        {2, [this] { return targetDone(kSilo); },
         [this] {
             payMore(Earning::Level);
             post(3, 0);
             setActivity(kYardSpot, true);
             setActivity(kYardMarker, true);
         }},
        {3, [this] { return targetDone(kYardSpot); },
         [this] {
             payMore(Earning::Level);
             endLevel();
         }},
    };
}

ScriptGoal L7_Script::currentGoal() const {
    ScriptGoal g;
    // Fewer than four objectives also reads as finished, so the indexing below stays in range.
    if (Objectives.size() < 4 || levelComplete) {
        g.finished = true;
        return g;
    }
    if (!Objectives[0]) {
        // The harvest: the harvester with its header on, over the field.
        g.vehicle = kHarvester;
        g.machine = MachineType::Harvestor_Corn;
        g.working = true;
        g.field = fieldToWork(kFieldThreshold);
        g.share = kFieldThreshold;
        g.text = 0;
        return g;
    }
    g.vehicle = kTractor;
    g.text = !Objectives[1] ? 1 : !Objectives[2] ? 2 : 3;
    g.machine = MachineType::Trolly;
    g.mountStep = !Objectives[1];
    // The target is held back until the trolley is hitched, so the mounting stage names no spot to
    // drive to.
    if (!g.mountStep) g.target = pendingTarget();
    return g;
}

}  // namespace hm
