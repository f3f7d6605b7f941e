#include "farming/scripts/Tractor_Tutorial_Script.h"

#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "guidance/Guide.h"
#include "hud/VHUD_Managera.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
std::string machineName(MachineType m) {
    switch (m) {
        case MachineType::Harvestor_Corn: return "corn harvester";
        case MachineType::Harvestor_Wheat: return "wheat harvester";
        default: return Guide::ImplementName(m);
    }
}
std::string fieldName(const Field_Controller* f) { return f ? Guide::PlaceName(f->gameObject().name) : std::string(); }
}  // namespace

void Tractor_Tutorial_Script::RegisterMessages(MessageTable& t) {
    t.add("InitializeFields", &Tractor_Tutorial_Script::InitializeFields);
}

void Tractor_Tutorial_Script::Start() {
    // Every field of the farm, in the order the farm lists them.
    if (Transform* env = transform().parent())
        for (Field_Controller* f : env->gameObject().GetComponentsInChildren<Field_Controller>()) fields_.emplace_back(f);
    Invoke("InitializeFields", 0.5f);
    // The banner names no part: the one it means glows, and the guide points at it.
    glow(nextImplement());
    if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->SetMessage(kFirstMessage, 0);
    // The one objective: the implement asked for is on. What comes after is said as it happens.
    steps = {{0, [this] { return mounted(_machineType); }, nullptr}};
}

void Tractor_Tutorial_Script::InitializeFields() {
    if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
    if (_cornField) _cornField->SetStatus(_cornCropStatus);
    ready_ = true;
}

bool Tractor_Tutorial_Script::Works(MachineType m, const Field_Controller& f) {
    if (IsImplement(m)) return ImplementWorking(f.cropStatus) == m;
    if (!IsHarvester(m) || f.cropStatus != CropStatus::Riped) return false;
    return (m == MachineType::Harvestor_Corn) == (f.farmType == FarmType::Corn);
}

Field_Controller* Tractor_Tutorial_Script::waitingFor(MachineType m) const {
    for (const auto& r : fields_)
        if (Field_Controller* f = r.get(); f && f->CurrentProgress < kWholeField && Works(m, *f)) return f;
    return nullptr;
}

MachineType Tractor_Tutorial_Script::nextImplement() const {
    if (waitingFor(_machineType)) return _machineType;
    for (const auto& r : fields_)
        if (Field_Controller* f = r.get(); f && f->CurrentProgress < kWholeField)
            if (const MachineType m = ImplementWorking(f->cropStatus); m != MachineType::Tractor) return m;
    return MachineType::Tractor;
}

ScriptGoal Tractor_Tutorial_Script::currentGoal() const {
    // The implement on the tractor while a field waits for it, switched on, until all of that
    // field is done; otherwise the next implement and its field. The level itself never ends.
    ScriptGoal g;
    g.phased = true;
    g.working = true;
    g.share = kWholeField;
    g.text = kHintText;
    const MachineType carried = drivenMachine();
    if (Field_Controller* f = waitingFor(carried)) {
        g.machine = carried;
        g.field = f;
        return g;
    }
    g.machine = nextImplement();
    g.field = waitingFor(g.machine);
    g.finished = !g.field;
    return g;
}

Tractor_Tutorial_Script::Now Tractor_Tutorial_Script::now() const {
    Now n;
    n.carried = drivenMachine();
    const bool carrying = n.carried != MachineType::Tractor;
    if (Field_Controller* f = waitingFor(n.carried)) {
        const SceneObject* v = drivenVehicle();
        const auto* fm = v ? v->GetComponent<Farm_Machinery>() : nullptr;
        n.what = fm && fm->isReady ? Situation::Work : Situation::Switch;
        n.field = f;
        return n;
    }
    Field_Controller* w = worked_.get();
    const bool justDone = carrying && w && w->CurrentProgress >= kWholeField && Works(n.carried, *w);
    if (justDone) {
        n.what = Situation::Done;
        n.field = w;
    } else if (nextImplement() == MachineType::Tractor) {
        n.what = Situation::AllDone;
    } else if (carrying) {
        n.what = Situation::Wrong;
    } else {
        n.what = shown_.what == Situation::Opening ? Situation::Opening : Situation::Fetch;
    }
    return n;
}

std::string Tractor_Tutorial_Script::hint() const {
    const Now n = now();
    const std::string carried = machineName(n.carried);
    const MachineType next = nextImplement();
    // The farm's own text says the end of it: every field worked.
    const std::string allDone = LevelScriptBase::goalText(0);
    const std::string take = next == MachineType::Tractor
                                 ? std::string()
                                 : "drive into the glowing " + machineName(next) + ": it works the " + fieldName(waitingFor(next));
    switch (n.what) {
        case Situation::Opening:
        case Situation::Fetch:
            if (take.empty()) return allDone;
            return "D" + take.substr(1) + " (the pointer shows the way)";
        case Situation::Switch:
        case Situation::Work: {
            std::string s = carried + " hitched: it works the " + fieldName(n.field.get()) +
                            ", where the pointer and the beam lead. ";
            if (n.what == Situation::Switch) return s + "{Press Work} to switch WORK on, then drive over the field";
            return s + "Drive over all of it: the pill at the top shows how far it has come";
        }
        case Situation::Done:
            if (take.empty()) return fieldName(n.field.get()) + " done! " + allDone;
            return fieldName(n.field.get()) + " done! {Press Mount} to drop the " + carried + ", then " + take;
        case Situation::Wrong:
            return "The " + carried + " works no field left here: {press Mount} to drop it, then " + take;
        case Situation::AllDone: return allDone;
    }
    return "";
}

std::string Tractor_Tutorial_Script::goalText(int text) const {
    return text == kHintText ? hint() : LevelScriptBase::goalText(text);
}

void Tractor_Tutorial_Script::glow(MachineType t) {
    glowing_ = t;
    GameManager* gm = parent.get();
    if (!gm) return;
    for (int m = static_cast<int>(MachineType::Watering_Machine); m <= static_cast<int>(MachineType::Trolly); ++m) {
        const size_t i = ImplementSlot(static_cast<MachineType>(m));
        SceneObject* point = i < gm->playerTools.size() ? gm->playerTools[i].get() : nullptr;
        auto* part = point ? point->GetComponent<Farm_Machinery_Parts>() : nullptr;
        if (SceneObject* p = part ? part->_particle.get() : nullptr) p->SetActive(m == static_cast<int>(t));
    }
}

void Tractor_Tutorial_Script::Update() {
    LevelScriptBase::Update();
    if (Time::timeScale() <= 0.0f || !ready_) return;
    // The implement the goal wants next glows, and only that one.
    const ScriptGoal g = currentGoal();
    const MachineType wanted = g.finished || g.machine == drivenMachine() ? MachineType::Tractor : g.machine;
    if (wanted != glowing_) glow(wanted);
    const Now n = now();
    if (n == shown_) return;
    const bool working = n.what == Situation::Switch || n.what == Situation::Work;
    const bool sameWork = working && (shown_.what == Situation::Switch || shown_.what == Situation::Work) &&
                          shown_.carried == n.carried && shown_.field.get() == n.field.get();
    // A hitch, a field done, an implement that fits nothing left: each says what to do next.
    // Switching WORK on or off, or dropping an implement, posts nothing: the last banner and
    // HELP already say it.
    const bool post = (working && !sameWork) || n.what == Situation::Done || n.what == Situation::Wrong ||
                      n.what == Situation::AllDone;
    if (working) worked_ = n.field;
    if (post)
        if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->SetMessage(hint(), 0);
    shown_ = n;
}

}  // namespace hm
