#include "farming/scripts/DefaultScript.h"

#include "core/GameManager.h"

namespace hm {

void DefaultScript::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &DefaultScript::InitializeFields); }

void DefaultScript::switchTo(int vehicle) {
    changeVehicle = false;
    if (GameManager* gm = parent.get()) gm->CycleVehicles(vehicle);
    changeVehicle = true;
}

void DefaultScript::Start() {
    actions = 0;
    switchTo(kWheatHarvester);
    Invoke("InitializeFields", 0.5f);
    setActivity(0, true);
    setActivity(1, true);
    if (checkWheat) post(0, 0);
    if (checkCorn) post(0, 0);
    auto wheatDone = [this] { return _wheatField && _wheatField->CurrentProgress >= kFieldThreshold; };
    // One objective: the first slot, and the second too when it is checked. Once the first slot
    // is done the next text shows and the corn harvester takes over, once.
    steps = {
        {0,
         [this] { return checkWheat && checkedFieldsAt(kFieldThreshold); },
         [this] { endLevel(); },
         [this, wheatDone] {
             // The corn harvester is handed over only where a corn field is still to do: on a
             // level that ends with the wheat the banner would announce a stage there is not.
             if (wheatDone() && !conditionLeave && checkCorn) {
                 actions = 1;
                 conditionLeave = true;
             }
             if (actions == 1) {
                 post(1, 0);
                 switchTo(kCornHarvester);
                 actions = 3;
             }
         }},
    };
}

ScriptGoal DefaultScript::currentGoal() const {
    ScriptGoal g;
    if (Objectives.empty() || Objectives[0] || levelComplete) {
        g.finished = true;
        return g;
    }
    const bool second = actions == 3;
    g.vehicle = second ? kCornHarvester : kWheatHarvester;
    g.machine = second ? MachineType::Harvestor_Corn : MachineType::Harvestor_Wheat;
    g.working = true;
    g.route = !second;  // the wheat harvester's route leads to its field
    g.field = second ? _cornField.get() : _wheatField.get();
    g.share = kFieldThreshold;
    g.text = second ? 1 : 0;
    if (!g.field) g.finished = true;
    return g;
}

}  // namespace hm
