/*
 * Shows one field, hides its counterpart, puts the driven vehicle at the spawn point and sets up a
 * single step that pays and ends the level. That step has number 1, because Objectives[0] serves
 * as a gate that holds the tests and also makes currentGoal report finished.
 */
#include "farming/scripts/HalfFeild.h"

namespace hm {

void HalfFeild::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &HalfFeild::InitializeFields); }

void HalfFeild::Start() {
    if (Field_Controller* f = _wheatField.get()) f->gameObject().SetActive(true);
    if (Field_Controller* f = _wheatField1.get()) f->gameObject().SetActive(false);
    if (Transform* s = spawnPoint.get()) s->gameObject().SetActive(true);
    openWith(_machineType);
    placeDriven(spawnPoint.get());
    steps = {
        {1,
         [this] { return checkedFieldsAt(kWheatThreshold, kCornThreshold); },
         [this] {
             pay(100, Earning::Field);
             endLevel();
         },
         [this] {
             if (checkWheat || checkCorn) setActivity(0, true);
         }},
    };
}

// Takes the first slot before the second: wheat at 36 and corn at 20 gives the corn field with
// 34.95. On null, share is left unwritten, so the goal keeps its default of 0.
Field_Controller* HalfFeild::fieldToWork(float* share) const {
    if (checkWheat && _wheatField && _wheatField->CurrentProgress < kWheatThreshold) {
        *share = kWheatThreshold;
        return _wheatField.get();
    }
    if (checkCorn && _cornField && _cornField->CurrentProgress < kCornThreshold) {
        *share = kCornThreshold;
        return _cornField.get();
    }
    return nullptr;
}

ScriptGoal HalfFeild::currentGoal() const {
    // No step asks for the implement, but only it works the field: fetch it, then the route
    // from the yard, then the field.
    ScriptGoal g;
    g.phased = true;
    g.machine = _machineType;
    g.working = true;
    g.route = true;
    g.field = fieldToWork(&g.share);
    g.text = 0;
    // A null field also finishes the goal, whether the shares are reached or no checked slot has a
    // field.
    g.finished = levelComplete || !g.field || (!Objectives.empty() && Objectives[0]);
    return g;
}

}  // namespace hm
