/*
 * Runs a level script frame by frame: a derived script fills the step list in Start, and Update
 * then tests the first unmet step, records the result in the objectives and runs that step's
 * follow-up. The follow-ups call the helpers here to pay, post texts, switch activities and
 * request the level's end. The tests read the driven vehicle, the field progress or the target
 * spots. Helpers check their references and indexes first, so an absent object leads to no action,
 * a null or a false result.
 */
#include "farming/scripts/LevelScript.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "guidance/Targets.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"
#include "services/AudioManager.h"

namespace hm {

int LevelScriptBase::objectivesMet() const {
    int n = 0;
    for (bool b : Objectives) n += b ? 1 : 0;
    return n;
}

Routine LevelScriptBase::Delayed_Objective(float time) {
    co_await WaitSeconds{time};
    coRoutineDone = true;
}

// Default for a script without its own goal: it reports finished, so there is nothing to drive
// for.
ScriptGoal LevelScriptBase::currentGoal() const {
    ScriptGoal g;
    g.finished = true;
    return g;
}

void LevelScriptBase::Update() {
    if (Time::timeScale() <= 0.0f) return;
    size_t needed = 0;
    // Highest objective index used, plus one: steps setting objectives 0, 1 and 3 need a list of
    // at least 4.
    for (const Step& s : steps) needed = std::max(needed, s.objective + 1);
    noteFieldUnderDriver();
    // The order matters: held() may index Objectives itself, as Return_Farm's does, so the size is
    // tested before it is called.
    if (steps.empty() || Objectives.size() < needed || held()) return;
    // Only the first unmet step is tested; once met, the next one waits for the next frame.
    for (const Step& s : steps) {
        if (Objectives[s.objective]) continue;
        // Runs each frame the step waits, including the one in which it is met, so it must bear
        // repeating.
        if (s.meanwhile) s.meanwhile();
        const bool met = s.met();
        // Stored before the follow-up runs, so code called from there already sees this objective
        // as met.
        Objectives[s.objective] = met;
        if (met && s.then) s.then();
        return;
    }
}

void LevelScriptBase::pay(int amount, Earning kind) {
    // Holds the latest payment only; it is overwritten, not summed.
    _score = amount;
    if (LeveLManager* lm = LeveLManager::instance()) lm->Earn(_score, kind);
    // Every step met is paid here: the task chime goes with it.
    if (GameManager* gm = parent.get())
        if (UiSounds* a = gm->audio.get()) a->PlayButtonSound("TaskComplete");
}

void LevelScriptBase::post(size_t text, int slot) {
    if (VHUD_Managera* hud = VHUD_Managera::instance())
        if (text < Objectives_Text.size()) hud->SetMessage(Objectives_Text[text], slot);
}

// With both slots checked and first = 1, text 1 goes to slot 0 and text 2 to slot 1. With corn
// alone, text 1 goes to slot 0. A first of 0 would give slot -1.
void LevelScriptBase::postPerSlot(size_t first) {
    if (checkWheat) post(first, static_cast<int>(first) - 1);
    if (checkCorn) {
        const size_t k = checkWheat ? first + 1 : first;
        post(k, static_cast<int>(k) - 1);
    }
}

int LevelScriptBase::slotText(size_t first, const Field_Controller* f) const {
    return static_cast<int>(checkWheat && checkCorn && f == _cornField.get() ? first + 1 : first);
}

// Steps may call this more than once; levelComplete lets only the first call through. It is set
// even when there is no game manager to tell.
void LevelScriptBase::endLevel() {
    if (levelComplete) return;
    if (GameManager* gm = parent.get()) gm->LevelEnd(0, true, -1);
    levelComplete = true;
}

void LevelScriptBase::lightTool(MachineType t) {
    GameManager* gm = parent.get();
    const size_t i = ImplementSlot(t);
    if (gm && i < gm->playerTools.size() && gm->playerTools[i]) gm->playerTools[i]->SendMessage("EnableParticle");
}

void LevelScriptBase::enableGate(const Ref<SceneObject>& gate) {
    if (SceneObject* g = gate.get())
        if (auto* box = g->GetComponent<BoxCollider>()) box->setEnabled(true);
}

void LevelScriptBase::setActivity(size_t i, bool on) {
    if (i < Activities.size() && Activities[i]) Activities[i]->SetActive(on);
}

// Falls back to Tractor when there is no driven vehicle or it has no Farm_Machinery, so
// mounted(Tractor) is true then as well.
MachineType LevelScriptBase::drivenMachine() const {
    SceneObject* v = drivenVehicle();
    auto* fm = v ? v->GetComponent<Farm_Machinery>() : nullptr;
    return fm ? fm->_machineType : MachineType::Tractor;
}

SceneObject* LevelScriptBase::drivenVehicle() const {
    GameManager* gm = parent.get();
    // A negative index turns into a huge size_t here and fails the range test below.
    const size_t v = static_cast<size_t>(GameManager::vehicle);
    return gm && v < gm->playerVehicles.size() ? gm->playerVehicles[v].get() : nullptr;
}

// With both slots checked both must reach their share: wheat at 50 and corn at 40 against 46 is
// not met. A checked slot without a field is never met, nor is a script that checks no slot.
bool LevelScriptBase::checkedFieldsAt(float wheatShare, float cornShare) const {
    bool met = false;
    if (checkWheat) met = _wheatField && _wheatField->CurrentProgress >= wheatShare;
    if (checkCorn) met = (checkWheat ? met : true) && _cornField && _cornField->CurrentProgress >= cornShare;
    return met;
}

void LevelScriptBase::openWith(MachineType tool) {
    // Called by name, so a script using this has to register "InitializeFields" in its
    // RegisterMessages.
    Invoke("InitializeFields", 0.5f);
    lightTool(tool);
    post(0, 0);
}

// Off both fields the last one noted is kept, so crossing a road does not change the choice
// fieldToWork makes.
void LevelScriptBase::noteFieldUnderDriver() {
    if (!checkWheat || !checkCorn) return;
    SceneObject* v = drivenVehicle();
    if (!v) return;
    const Vec3 at = v->transform().position();
    for (Field_Controller* f : {_wheatField.get(), _cornField.get()})
        if (f && f->covers(at)) standsOn_ = f;
}

Field_Controller* LevelScriptBase::fieldToWork(float share) const {
    // With a share of 46, wheat at 20, corn at 10 and the driver last on corn, corn is returned;
    // once corn reaches 46 the loop below turns to wheat.
    if (Field_Controller* f = standsOn_.get(); f && f->CurrentProgress < share && checkWheat && checkCorn) return f;
    for (Field_Controller* f : {checkWheat ? _wheatField.get() : nullptr, checkCorn ? _cornField.get() : nullptr})
        if (f && f->CurrentProgress < share) return f;
    return nullptr;
}

// Gives the corn field when neither slot is checked, and may be null, so callers test the result.
Field_Controller* LevelScriptBase::checkedField() const { return checkWheat ? _wheatField.get() : _cornField.get(); }

Transform* LevelScriptBase::zone(const char* name) const {
    Transform* env = transform().parent();
    return env ? env->Find(name) : nullptr;
}

// With both slots checked only wheat is prepared; scripts that need both use prepareBothSlots,
// which ignores the check flags.
void LevelScriptBase::prepareFirstCheckedSlot() {
    if (checkWheat) {
        if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
    } else if (checkCorn) {
        if (_cornField) _cornField->SetStatus(_cornCropStatus);
    }
}

void LevelScriptBase::prepareBothSlots() {
    if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
    if (_cornField) _cornField->SetStatus(_cornCropStatus);
}

bool LevelScriptBase::activityIs(size_t i, MachineType t) const {
    SceneObject* o = i < Activities.size() ? Activities[i].get() : nullptr;
    auto* fm = o ? o->GetComponent<Farm_Machinery>() : nullptr;
    return fm && fm->_machineType == t;
}

bool LevelScriptBase::targetDone(size_t i) const {
    SceneObject* o = i < Activities.size() ? Activities[i].get() : nullptr;
    auto* t = o ? o->GetComponent<DetectTriggerTag>() : nullptr;
    return t && t->done;
}

// Follows the order of Activities and passes over hidden spots, so switching an activity on or off
// also changes where the driver is sent.
Transform* LevelScriptBase::pendingTarget() const {
    for (auto& a : Activities)
        if (SceneObject* o = a.get())
            if (auto* t = o->GetComponent<DetectTriggerTag>())
                if (o->activeInHierarchy() && !t->done) return &o->transform();
    return nullptr;
}

void LevelScriptBase::hitchNow(MachineType t) {
    SceneObject* v = drivenVehicle();
    auto* fm = v ? v->GetComponent<Farm_Machinery>() : nullptr;
    // Leaving here also leaves the pick-up point shown, since it is hidden only after a switch was
    // made.
    if (!fm || !IsImplement(t) || fm->isMounted) return;
    fm->SwitchMachines(t);
    GameManager* gm = parent.get();
    const size_t i = ImplementSlot(t);
    if (gm && i < gm->playerTools.size() && gm->playerTools[i]) gm->playerTools[i]->SetActive(false);
}

void LevelScriptBase::placeDriven(Transform* at) {
    SceneObject* v = drivenVehicle();
    if (v && at) v->transform().SetPositionAndRotation(at->position(), at->rotation());
}

}  // namespace hm
