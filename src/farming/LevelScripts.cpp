/*
 * Runs four level scripts, each with its own Update on top of the shared helpers placed first.
 * Each Update returns while time stands still or its lists are too short, and pays 100 for a met
 * step; the last step also calls endLevel. Level1, Spraying_Level and L10_Script handle the first
 * unset flag in Objectives, one per frame, while Return_Farm has a single test. Level1 and
 * Spraying_Level also wait on the static counters checkTriggers and checkPoints, which must be
 * moved on outside these methods, and Return_Farm reads the route counters of PathSystem.
 */
#include "farming/LevelScripts.h"

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "guidance/PathSystem.h"
#include "guidance/Targets.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"

namespace hm {

// ---- the family's shared pieces ------------------------------------------------------------

int LevelScriptBase::objectivesMet() const {
    int n = 0;
    for (bool b : Objectives) n += b ? 1 : 0;
    return n;
}

Routine LevelScriptBase::Delayed_Objective(float time) {
    co_await WaitSeconds{time};
    coRoutineDone = true;
}

void LevelScriptBase::pay(int amount) {
    _score = amount;
    if (LeveLManager* lm = LeveLManager::instance()) lm->UpdateScore(_score);
}

void LevelScriptBase::post(size_t text, int slot) {
    if (VHUD_Managera* hud = VHUD_Managera::instance())
        if (text < Objectives_Text.size()) hud->SetMessage(Objectives_Text[text], slot);
}

void LevelScriptBase::endLevel() {
    // levelComplete is set below even when parent is empty, so a second call returns here either
    // way.
    if (levelComplete) return;
    if (GameManager* gm = parent.get()) gm->LevelEnd(0, true, -1);
    levelComplete = true;
}

void LevelScriptBase::lightTool(MachineType t) {
    GameManager* gm = parent.get();
    // Tools are indexed from machine value 2: a value of 4 reads tool 2, while 1 becomes a huge
    // unsigned number and fails the size test.
    const size_t i = static_cast<size_t>(static_cast<int>(t) - 2);
    if (gm && i < gm->playerTools.size() && gm->playerTools[i]) gm->playerTools[i]->SendMessage("EnableParticle");
}

MachineType LevelScriptBase::drivenMachine() const {
    SceneObject* v = drivenVehicle();
    auto* fm = v ? v->GetComponent<Farm_Machinery>() : nullptr;
    // A missing vehicle, or one without Farm_Machinery, counts as a plain tractor, so a step that
    // waits for an implement stays unmet.
    return fm ? fm->_machineType : MachineType::Tractor;
}

SceneObject* LevelScriptBase::drivenVehicle() const {
    GameManager* gm = parent.get();
    const size_t v = static_cast<size_t>(GameManager::vehicle);
    return gm && v < gm->playerVehicles.size() ? gm->playerVehicles[v].get() : nullptr;
}

void LevelScriptBase::prepareFirstCheckedSlot() {
    if (checkWheat) {
        if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
    } else if (checkCorn) {
        if (_cornField) _cornField->SetStatus(_cornCropStatus);
    }
}

void LevelScriptBase::placeDriven(Transform* at) {
    SceneObject* v = drivenVehicle();
    if (v && at) v->transform().SetPositionAndRotation(at->position(), at->rotation());
}

static bool isTrolley(SceneObject* vehicle) {
    auto* fm = vehicle ? vehicle->GetComponent<Farm_Machinery>() : nullptr;
    return fm && fm->_machineType == MachineType::Trolly;
}

// A missing object or one without a DetectTriggerTag reads as not done, so the step keeps waiting.
static bool targetDone(SceneObject* o) {
    auto* t = o ? o->GetComponent<DetectTriggerTag>() : nullptr;
    return t && t->done;
}

// ---- Return_Farm ---------------------------------------------------------------------------

void Return_Farm::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Return_Farm::InitializeFields); }

void Return_Farm::Start() {
    if (Transform* s = spawnPoint.get()) s->gameObject().SetActive(true);
    // The string is the key under which RegisterMessages adds the method, so the two must stay the
    // same.
    Invoke("InitializeFields", 0.5f);
    lightTool(_machineType);
    post(0, 0);
    placeDriven(spawnPoint.get());
}

void Return_Farm::InitializeFields() {
    if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
}

// With neither slot checked, met stays false and the level goes on. With both checked, currpoint
// must have caught up with temp and temp must also exceed 16.
void Return_Farm::Update() {
    if (Time::timeScale() <= 0.0f || Objectives.size() < 2) return;
    if (Objectives[0]) return;  // a gate the level may set
    if (Objectives[1]) return;
    bool met = false;
    if (checkWheat) {
        met = PathSystem::currpoint >= PathSystem::temp;
        // This does not depend on met, so the activity is switched on in each waiting frame and in
        // the one that ends the level.
        if (!Activities.empty() && Activities[0]) Activities[0]->SetActive(true);
    }
    if (checkCorn) met = (checkWheat ? met : true) && PathSystem::temp > 16;
    Objectives[1] = met;
    if (met) {
        pay(100);
        endLevel();
    }
}

// ---- Level1 --------------------------------------------------------------------------------

void Level1::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Level1::InitializeFields); }

void Level1::Start() {
    instance = this;
    // The counter outlives the scene: a restarted level must cross its start gate again.
    checkTriggers = 0;
    Invoke("InitializeFields", 0.5f);
    lightTool(_machineType);
    post(0, 0);
    if (SceneObject* gate = toolCollider.get())
        if (auto* box = gate->GetComponent<BoxCollider>()) box->setEnabled(true);
}

void Level1::InitializeFields() { prepareFirstCheckedSlot(); }

// From count 1 with both slots checked, text 1 goes to slot 0, count becomes 2 and text 2 goes to
// slot 1. With corn alone count stays 1, so corn takes text 1 in slot 0.
void Level1::postFromCount(bool activate) {
    auto activity = [&] {
        if (activate && !Activities.empty() && Activities[0]) Activities[0]->SetActive(true);
    };
    if (checkWheat) {
        post(static_cast<size_t>(count), count - 1);
        activity();
        count += 1;
    }
    if (checkCorn) {
        post(static_cast<size_t>(count), count - 1);
        activity();
    }
}

void Level1::Update() {
    if (Time::timeScale() <= 0.0f || Objectives.size() < 4) return;
    if (!Objectives[0]) {
        Objectives[0] = checkTriggers == 1;
        if (Objectives[0]) {
            pay(100);
            count = 1;
            postFromCount(false);
        }
        return;
    }
    if (!Objectives[1]) {
        Objectives[1] = drivenMachine() == _machineType;
        if (Objectives[1]) {
            pay(100);
            count = 2;
            // Moves the counter on from 1 so that the field zone can raise it to 3, the value the
            // next step waits for.
            checkTriggers = 2;
            postFromCount(true);
        }
        return;
    }
    if (!Objectives[2]) {
        Objectives[2] = checkTriggers == 3;
        if (Objectives[2]) {
            pay(100);
            count = 3;
            checkTriggers = 4;
            postFromCount(false);
        }
        return;
    }
    if (!Objectives[3]) {
        bool met = false;
        if (checkWheat) met = _wheatField && _wheatField->CurrentProgress >= kFieldThreshold;
        // Corn is joined to the wheat result: wheat at 50 and corn at 40 miss the threshold of
        // 46.95. With corn alone the wheat part counts as true.
        if (checkCorn) met = (checkWheat ? met : true) && _cornField && _cornField->CurrentProgress >= kFieldThreshold;
        Objectives[3] = met;
        if (met) {
            pay(100);
            endLevel();
        }
    }
}

// ---- Spraying_Level ------------------------------------------------------------------------

void Spraying_Level::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Spraying_Level::InitializeFields); }

void Spraying_Level::Start() {
    Invoke("InitializeFields", 0.5f);
    lightTool(_machineType);
    post(0, 0);
    if (SceneObject* gate = toolCollider.get())
        if (auto* box = gate->GetComponent<BoxCollider>()) box->setEnabled(true);
    // The counter is static and outlives the level object. A leftover 2 would stop handOutRoute
    // and meet the last step as soon as the field is done.
    checkPoints = 0;
}

void Spraying_Level::InitializeFields() { prepareFirstCheckedSlot(); }

// The first call moves checkPoints from 0 to 1, so when both slots ask for the route,
// farmingWaypoints is called a single time. The counter moves on even when no PathSystem is set.
void Spraying_Level::handOutRoute() {
    if (checkPoints != 0) return;
    if (PathSystem* p = instance.get()) p->farmingWaypoints();
    checkPoints = 1;
}

void Spraying_Level::Update() {
    if (Time::timeScale() <= 0.0f || Objectives.size() < 3) return;
    if (!Objectives[0]) {
        Objectives[0] = drivenMachine() == _machineType;
        if (Objectives[0]) {
            pay(100);
            if (checkWheat) post(1, 0);
            if (checkCorn) post(checkWheat ? 2 : 1, checkWheat ? 1 : 0);
        }
        return;
    }
    if (!Objectives[1]) {
        bool met = false;
        auto activity = [&](size_t i, bool on) {
            if (i < Activities.size() && Activities[i]) Activities[i]->SetActive(on);
        };
        if (checkWheat) {
            met = _wheatField && _wheatField->CurrentProgress >= kFieldThreshold;
            activity(0, true);
        }
        if (checkCorn) {
            met = (checkWheat ? met : true) && _cornField && _cornField->CurrentProgress >= kFieldThreshold;
            activity(0, true);
        }
        Objectives[1] = met;
        if (met) {
            pay(100);
            if (checkWheat) {
                post(2, 1);
                activity(1, false);
                handOutRoute();
            }
            if (checkCorn) {
                // With both slots checked corn takes text 3 in slot 2, after wheat's text 2 in
                // slot 1; alone it takes text 2 in slot 1.
                const size_t k = checkWheat ? 3 : 2;
                post(k, static_cast<int>(k) - 1);
                activity(1, false);
                handOutRoute();
            }
        }
        return;
    }
    if (!Objectives[2]) {
        // handOutRoute leaves the counter at 1; the vehicle's arrival at the shop makes it 2.
        Objectives[2] = checkPoints == 2;
        if (Objectives[2]) {
            pay(100);
            endLevel();
        }
    }
}

// ---- L10_Script ----------------------------------------------------------------------------

void L10_Script::Start() {
    // The marker goes on the trolley, the implement the first step asks for.
    lightTool(MachineType::Trolly);
    post(0, 0);
    if (SceneObject* gate = toolCollider.get())
        if (auto* box = gate->GetComponent<BoxCollider>()) box->setEnabled(true);
}

void L10_Script::Update() {
    // The steps below index Activities 0 to 3 without further size tests, so this guard has to
    // cover the highest of them.
    if (Time::timeScale() <= 0.0f || Objectives.size() < 3 || Activities.size() < 4) return;
    if (!Objectives[0]) {
        Objectives[0] = isTrolley(Activities[0].get());
        if (Objectives[0]) {
            pay(100);
            post(1, 0);
            if (Activities[1]) Activities[1]->SetActive(true);
        }
        return;
    }
    if (!Objectives[1]) {
        Objectives[1] = targetDone(Activities[1].get());
        if (Objectives[1]) {
            pay(100);
            post(2, 0);
            if (Activities[2]) Activities[2]->SetActive(true);
            // Shown together with the second target but not tested: the last step looks at
            // Activities[2] alone.
            if (Activities[3]) Activities[3]->SetActive(true);
        }
        return;
    }
    if (!Objectives[2]) {
        Objectives[2] = targetDone(Activities[2].get());
        if (Objectives[2]) {
            // Slot 0 still holds text 2 from the step before, and no later text replaces it.
            if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->ClearMessage(0);
            pay(100);
            endLevel();
        }
    }
}

}  // namespace hm
