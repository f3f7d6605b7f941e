#include "farming/scripts/Tutorial_Script.h"

#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "guidance/Targets.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "platform/time/Time.h"

namespace hm {

void Tutorial_Script::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Tutorial_Script::InitializeFields); }

SceneObject* Tutorial_Script::tutorialVehicle() const {
    GameManager* gm = parent.get();
    const size_t v = static_cast<size_t>(checkVehicle);
    return gm && checkVehicle >= 0 && v < gm->playerVehicles.size() ? gm->playerVehicles[v].get() : nullptr;
}

void Tutorial_Script::Start() {
    changeVehicle = false;
    check = false;
    Invoke("InitializeFields", 0.5f);
    setActivity(1, true);
    post(0, 0);
    steps = {
        // The player has the wheel: the banner was acknowledged.
        {1,
         [this] {
             SceneObject* v = tutorialVehicle();
             auto* car = v ? v->GetComponent<VehicleController>() : nullptr;
             return car && car->canControl;
         },
         [this] { pay(100, Earning::Level); }},
        // The machine is switched on.
        {2,
         [this] {
             SceneObject* v = tutorialVehicle();
             auto* fm = v ? v->GetComponent<Farm_Machinery>() : nullptr;
             return fm && fm->isReady;
         },
         [this] {
             pay(100, Earning::Hitch);
             setActivity(4, true);
         }},
        // The spot is reached.
        {3, [this] { return targetDone(4); },
         [this] {
             post(4, 0);
             pay(100, Earning::Gates);
         }},
    };
}

void Tutorial_Script::Update() {
    if (Time::timeScale() <= 0.0f || Objectives.size() <= kFieldStep) return;
    if (!check && !changeVehicle) {
        if (GameManager* gm = parent.get()) gm->CycleVehicles(checkVehicle);
        changeVehicle = true;
        // The switch hands over the wheel; a banner still waiting keeps it until acknowledged,
        // or the first step would be met before the player took anything.
        VHUD_Managera* hud = VHUD_Managera::instance();
        SceneObject* v = tutorialVehicle();
        if (auto* car = v && hud && !hud->checkMessage ? v->GetComponent<VehicleController>() : nullptr)
            car->canControl = false;
    }
    LevelScriptBase::Update();
    // The field step does not wait for the guided part.
    if (!Objectives[kFieldStep]) {
        Objectives[kFieldStep] = checkedFieldsAt(kFieldThreshold);
        if (Objectives[kFieldStep]) {
            pay(100, Earning::Field);
            endLevel();
        }
    }
}

ScriptGoal Tutorial_Script::currentGoal() const {
    ScriptGoal g;
    if (Objectives.size() <= kFieldStep || levelComplete) {
        g.finished = true;
        return g;
    }
    g.vehicle = checkVehicle;
    // No step names the implement: the one that works the field as it is now.
    Field_Controller* field = fieldToWork(kFieldThreshold);
    if (!field) {
        g.finished = true;
        return g;
    }
    g.machine = ImplementWorking(field->cropStatus);
    g.working = true;
    g.route = true;
    // Only the first and last texts are posted; the help names each part of the guided drive.
    SceneObject* v = tutorialVehicle();
    auto* fm = v ? v->GetComponent<Farm_Machinery>() : nullptr;
    g.text = !fm || fm->_machineType != g.machine ? 1 : !fm->isReady ? 2 : 3;
    // The guided part's spot first, once it is open (unless the player is on the field
    // already: the field step does not wait for it); then the field.
    SceneObject* spot = Activities.size() > 4 ? Activities[4].get() : nullptr;
    const bool onField = v && field->covers(v->transform().position());
    if (Objectives[kGuided] && !Objectives[3] && spot && spot->activeInHierarchy() && !onField) {
        g.target = &spot->transform();
        return g;
    }
    g.field = field;
    g.share = kFieldThreshold;
    // Once the field gate is behind, the field itself.
    if (Objectives[3] || !Objectives[kGuided] || (onField && g.text == 3)) g.text = static_cast<int>(kFieldStep);
    return g;
}

}  // namespace hm
