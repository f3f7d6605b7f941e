#include "farming/scripts/Return_Farm.h"

#include "farming/Field_Controller.h"
#include "guidance/PathSystem.h"

namespace hm {

void Return_Farm::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Return_Farm::InitializeFields); }

void Return_Farm::Start() {
    if (Transform* s = spawnPoint.get()) s->gameObject().SetActive(true);
    // The way home from town: the tractor has the trolley it took there on its hitch (its point
    // in the yard is empty), so nothing glows back at the farm.
    Invoke("InitializeFields", 0.5f);
    post(0, 0);
    placeDriven(spawnPoint.get());
    hitchNow(_machineType);
    steps = {
        {1,
         [this] {
             bool met = false;
             if (checkWheat) met = PathSystem::currpoint >= PathSystem::temp;
             if (checkCorn) met = (checkWheat ? met : true) && PathSystem::temp > 16;
             return met;
         },
         [this] {
             pay(100, Earning::Level);
             endLevel();
         },
         [this] {
             if (checkWheat) setActivity(0, true);
         }},
    };
}

void Return_Farm::InitializeFields() {
    if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
}

ScriptGoal Return_Farm::currentGoal() const {
    ScriptGoal g;
    g.finished = levelComplete;
    // The trolley it came with goes home on the hitch.
    g.machine = _machineType;
    g.route = true;
    g.place = "Farm";
    g.text = 0;
    return g;
}

}  // namespace hm
