/*
 * Lets vehicles hitch implements, drop them and work crop patches with them. Farm_Machinery_Parts,
 * the pick-up point, notices a vehicle in its trigger and sends it SwitchMachines, then hides;
 * Dismount_Machine later moves the matching point to the drop spot and shows it again.
 * Farm_Trigger, on the tool, compares the vehicle's _machineType with the field's crop and state
 * in kRules and on a match calls the patch's ChangeCondition. _machineType and isMounted are the
 * state these classes share, and the lamps and notes are drawn from them.
 */
#include "farming/Farm_Machinery.h"

#include <cmath>

#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Field_Controller.h"
#include "farming/LevelGoals.h"
#include "farming/MachineLamps.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace hm {

// ---- MachineryEquipment ----

void MachineryEquipment::Enable() {
    if (MainObject) MainObject->SetActive(true);
    // The working part starts hidden; SwitchMachines turns to ChangeMachineStatus right afterwards
    // to set it.
    if (InteractingObject) InteractingObject->SetActive(false);
}

void MachineryEquipment::Disable() {
    if (MainObject) MainObject->SetActive(false);
    if (InteractingObject) InteractingObject->SetActive(false);
}

// Returns the state actually reached, which the caller stores in isReady. An implement that is not
// showing refuses and gives false, so Enable has to come before this call.
bool MachineryEquipment::ToggleInteractingObject(bool _isReady) {
    if (!MainObject || !MainObject->activeInHierarchy()) return false;
    if (InteractingObject) InteractingObject->SetActive(_isReady);
    return _isReady;
}

// ---- Farm_Machinery ----

Vec3 Farm_Machinery::DropSpot(const GameManager& gm, const SceneObject& dropped, const Vec3& carried) const {
    // Distances are measured on the ground plane, so a difference in height between two points
    // does not count as clearance.
    const auto flat = [](const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); };
    const Vec3 at = transform().position();
    const auto clear = [&](const Vec3& p) {
        // The dropped implement's own point is skipped, as are inactive ones, which take no
        // hitches while hidden.
        for (const auto& r : gm.playerTools)
            if (const SceneObject* o = r.get(); o && o != &dropped && o->activeInHierarchy() &&
                                                flat(o->transform().position(), p) < kDropClearance)
                return false;
        return true;
    };
    if (clear(carried)) return carried;
    // Where it hung is taken: along the vehicle's sides and farther behind, nearest first, never
    // under the vehicle itself.
    const Vec3 f = transform().forward(), r = transform().right();
    // The offset from vehicle to hitch gives both the direction and the step for the spots behind.
    // If the implement hangs 3 m back, the spots straight behind are 3, 6 and 9 m away, while the
    // sideways ones are 6, 12 and 18 m.
    const Vec3 back = carried - at;
    for (float d : {1.0f, 2.0f, 3.0f})
        for (const Vec3& off : {r * (kDropClearance * d), -r * (kDropClearance * d), back * d, r * (kDropClearance * d) + back,
                                -r * (kDropClearance * d) + back, f * (kDropClearance * (d + 1.0f))}) {
            Vec3 p = at + off;
            p.y = carried.y;
            // Spots nearer than 4.5 m to the vehicle's origin are refused. With a hitch 3 m back,
            // the first spot straight behind fails here and the second, at 6 m, can pass.
            if (flat(p, at) >= kDropClearance * 0.75f && clear(p)) return p;
        }
    // With all 18 spots taken, the implement is left where it hung, even though another point is
    // close.
    return carried;
}

void Farm_Machinery::RegisterMessages(MessageTable& t) {
    t.add("SwitchMachines", &Farm_Machinery::SwitchMachines);
    t.add("Dismount_Machine", &Farm_Machinery::Dismount_Machine);
    t.add("ChangeMachineStatus", &Farm_Machinery::ChangeMachineStatus);
}

// Gives null when there is no GameManager, the vehicle index is out of range or the slot is empty,
// so callers have to check.
Farm_Machinery* Farm_Machinery::OfDriven() {
    GameManager* gm = GameManager::instance();
    const int v = GameManager::vehicle;
    if (!gm || v < 0 || v >= static_cast<int>(gm->playerVehicles.size())) return nullptr;
    SceneObject* o = gm->playerVehicles[static_cast<size_t>(v)].get();
    return o ? o->GetComponent<Farm_Machinery>() : nullptr;
}

void Farm_Machinery::Start() {
    // Each vehicle overwrites the shared instance as it starts, so it does not tell which one is
    // driven; OfDriven does.
    instance = this;
    _carController = gameObject().GetComponent<VehicleController>();
}

void Farm_Machinery::Update() {
    VehicleController* car = _carController.get();
    if (car && car->canControl && Input::GetButtonDown("Mount") && isMounted) Dismount_Machine();
    // The lamps show the driven vehicle's machine, also while a banner holds its controls (a
    // harvester's WORKING never stays lit over the tractor handed over after it).
    if ((car && car->canControl) || OfDriven() == this)
        if (MachineLamps* hud = MachineLamps::instance()) {
            hud->MachineReady(working());
            hud->MachineMounted(isMounted);
        }
    // Tools never work a patch while the vehicle reverses.
    const bool forward = !car || car->direction != -1;
    // The boxes are set on every frame, so a change made to them elsewhere lasts only until the
    // next Update. A vehicle without a controller counts as going forward.
    for (auto& t : triggerObject)
        if (SceneObject* o = t.get())
            if (auto* box = o->GetComponent<BoxCollider>()) box->setEnabled(forward);
}

// Harvesters and the bare tractor have no MachineryEquipment and give null, which callers must
// allow for.
MachineryEquipment* Farm_Machinery::equipmentFor(MachineType t) {
    switch (t) {
        case MachineType::Watering_Machine: return &WateringMachine;
        case MachineType::Spraying_Machine: return &SprayingMachine;
        case MachineType::Plowing_Machine: return &PlowingMachine;
        case MachineType::Plaining_Machine: return &PlainingMachine;
        case MachineType::Seeding_Machine: return &SeedingMachine;
        case MachineType::Trolly: return &Trolly;
        default: return nullptr;
    }
}

void Farm_Machinery::SwitchMachines(MachineType _mType) {
    // With something already mounted, the call only drops it; the requested machine is not hitched
    // until the message is sent again.
    if (isMounted) {
        Dismount_Machine();
        return;
    }
    _machineType = _mType;
    if (MachineryEquipment* e = equipmentFor(_mType)) e->Enable();
    isMounted = true;
    // This is a toggle, so the type must be set and the implement shown before it. Starting from
    // isReady false, a plough comes up with its working part on.
    ChangeMachineStatus();
}

void Farm_Machinery::Dismount_Machine() {
    for (MachineryEquipment* e : {&PlainingMachine, &PlowingMachine, &SeedingMachine, &SprayingMachine,
                                  &WateringMachine, &Trolly})
        e->Disable();
    if (IsImplement(_machineType)) {
        // The old type is kept because both the model and the yard slot are looked up by it after
        // the vehicle has become a plain Tractor. A harvester skips this block and keeps its type.
        const MachineType old = _machineType;
        MachineryEquipment* e = equipmentFor(old);
        SceneObject* model = e ? e->MainObject.get() : nullptr;
        _machineType = MachineType::Tractor;
        GameManager* gm = GameManager::instance();
        const size_t slot = ImplementSlot(old);
        if (model && gm && slot < gm->playerTools.size())
            if (SceneObject* point = gm->playerTools[slot].get()) {
                // The point is moved while still hidden and only then shown, so its trigger does
                // not appear at the old place first.
                point->transform().SetPositionAndRotation(DropSpot(*gm, *point, model->transform().position()),
                                                          model->transform().rotation());
                point->SetActive(true);
                // HoldFor measures the distance from the point to the vehicle, so it has to follow
                // the move.
                if (auto* part = point->GetComponent<Farm_Machinery_Parts>()) part->HoldFor(transform());
            }
    }
    isMounted = false;
}

bool Farm_Machinery::hasWorkingPart() const {
    if (IsHarvester(_machineType)) return true;
    return isMounted && IsImplement(_machineType) && _machineType != MachineType::Trolly;
}

std::string Farm_Machinery::noWorkReason() const {
    if (hasWorkingPart()) return "";
    if (_machineType == MachineType::Trolly) return "The Trolley has no working part to switch on";
    return "Nothing to switch on: hitch an implement first";
}

// Flips isReady, then lets the machine type correct it. The trolley and bare tractor are forced to
// false, a harvester switches its own InteractingObject, and an implement takes whatever
// ToggleInteractingObject returns, which is false while the implement is hidden.
void Farm_Machinery::ChangeMachineStatus() {
    const bool old = isReady;
    isReady = !old;
    switch (_machineType) {
        case MachineType::Trolly:
        case MachineType::Tractor:
            isReady = false;
            break;
        case MachineType::Harvestor_Wheat:
        case MachineType::Harvestor_Corn:
            if (InteractingObject) InteractingObject->SetActive(!old);
            break;
        default:
            if (MachineryEquipment* e = equipmentFor(_machineType)) isReady = e->ToggleInteractingObject(!old);
            break;
    }
}

// ---- Farm_Machinery_Parts ----

void Farm_Machinery_Parts::RegisterMessages(MessageTable& t) { t.add("EnableParticle", &Farm_Machinery_Parts::EnableParticle); }

std::string Farm_Machinery_Parts::CarryingNote(MachineType carried, MachineType here) {
    return std::string("You are carrying the ") + MachineTitle(carried) + ". {Press Mount} to drop it first, then the " +
           MachineTitle(here) + " hitches";
}

// Tractor stands for "nothing else wanted", so callers must test for it before building a note;
// its title is an empty string.
MachineType Farm_Machinery_Parts::WantedInstead(MachineType carried) {
    if (!IsImplement(carried)) return MachineType::Tractor;
    // Only the chosen level's environment is active, so its script is the one found.
    const LevelGoals* s = FindObjectOfType<LevelGoals>();
    const MachineType wanted = s ? s->wantedImplement() : MachineType::Tractor;
    return IsImplement(wanted) && wanted != carried ? wanted : MachineType::Tractor;
}

std::string Farm_Machinery_Parts::UnwantedNote(MachineType hitched, MachineType wanted) {
    return std::string("You hitched the ") + MachineTitle(hitched) + "; this level wants the " + MachineTitle(wanted) +
           ": {press Mount} to drop it";
}

std::string Farm_Machinery_Parts::UnwantedLine(MachineType carried, MachineType wanted) {
    return std::string("The ") + MachineTitle(carried) + " is hitched, but this level wants the " + MachineTitle(wanted) +
           ": {press Mount} to drop it, then drive into the glowing " + MachineTitle(wanted);
}

void Farm_Machinery_Parts::EnableParticle() {
    if (_particle) _particle->SetActive(true);
}

namespace {
// A box collider's outline on the ground, grown by `grow` on every side.
struct Outline {
    Vec2 c, u, v;  // middle, unit axes
    float hu, hv;  // half extents along them
};
Outline outlineOf(const BoxCollider& b, float grow) {
    const Transform& t = b.transform();
    const Vec3 c = t.TransformPoint(b.center());
    // Transforming the middle of an edge, not just the size, brings the object's rotation and
    // scale into the outline. An unscaled box 4 m wide gives a half extent of 2, or 5 once grown
    // by 3.
    const Vec3 eu = t.TransformPoint(b.center() + Vec3(b.size().x * 0.5f, 0, 0)) - c;
    const Vec3 ev = t.TransformPoint(b.center() + Vec3(0, 0, b.size().z * 0.5f)) - c;
    const Vec2 u(eu.x, eu.z), v(ev.x, ev.z);
    const float hu = glm::length(u), hv = glm::length(v);
    // A side of zero length has no direction, so a fixed axis replaces it and the division by zero
    // is avoided.
    return {{c.x, c.z}, hu > 0 ? u / hu : Vec2(1, 0), hv > 0 ? v / hv : Vec2(0, 1), hu + grow, hv + grow};
}
// Two outlines overlap unless one of their four edge directions separates them.
bool overlap(const Outline& a, const Outline& b) {
    const Vec2 d = b.c - a.c;
    // On each axis the distance between the middles is set against the sum of both half widths.
    // For aligned outlines with half widths 5 and 1, middles 7 apart are separate, while exactly 6
    // apart still counts as overlapping.
    for (const Vec2& axis : {a.u, a.v, b.u, b.v}) {
        const float ra = a.hu * std::fabs(glm::dot(a.u, axis)) + a.hv * std::fabs(glm::dot(a.v, axis));
        const float rb = b.hu * std::fabs(glm::dot(b.u, axis)) + b.hv * std::fabs(glm::dot(b.v, axis));
        if (std::fabs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}
}  // namespace

// The hold applies to one vehicle and ends when Update finds it clear or when the point is
// disabled.
void Farm_Machinery_Parts::HoldFor(Transform& vehicle) {
    heldFor_ = &vehicle;
    // Dropped where it already counts as clear (it never is at the hitch), it takes hitches.
    if (clearOf(vehicle)) heldFor_ = nullptr;
}

bool Farm_Machinery_Parts::clearOf(const Transform& vehicle) const {
    const auto* trigger = gameObject().GetComponent<BoxCollider>();
    const BoxCollider* body = nullptr;
    // Trigger boxes on the vehicle are passed over, since only a solid one stands for its body;
    // with several solid boxes the last one is used.
    for (auto* b : vehicle.gameObject().GetComponents<BoxCollider>())
        if (!b->isTrigger()) body = b;
    // Without both boxes nothing can be measured, and answering true keeps a hold from lasting for
    // good.
    if (!trigger || !body) return true;
    return !overlap(outlineOf(*trigger, kClearMargin), outlineOf(*body, 0.0f));
}

void Farm_Machinery_Parts::OnTriggerEnter(Collider& other) {
    if (!gameObject().activeInHierarchy() || !other.gameObject().CompareTag("Tractor")) return;
    inTrigger = true;
    // A new visit allows the carrying note to be shown once more.
    told_ = false;
    enterTransfrom = &other.transform();
    // The vehicle that just dropped it rolls over it unchecked.
    if (heldFor(other.transform())) return;
    if (Rigidbody* rb = other.attachedRigidbody()) {
        rb->setIsKinematic(true);
        // The flag has to be cleared again at once, or forces would no longer move the vehicle.
        rb->setIsKinematic(false);
    }
}

void Farm_Machinery_Parts::OnTriggerExit(Collider& other) {
    if (!gameObject().activeInHierarchy() || !other.gameObject().CompareTag("Tractor")) return;
    inTrigger = false;
    enterTransfrom = nullptr;
}

// Hitching is polled here, not done on entry, because a vehicle can become free to hitch while
// already standing in the trigger.
void Farm_Machinery_Parts::Update() {
    if (Transform* holder = heldFor_.get(); holder && clearOf(*holder)) heldFor_ = nullptr;
    Transform* vehicle = enterTransfrom.get();
    if (!inTrigger || !vehicle || heldFor(*vehicle)) return;
    // A vehicle carrying another implement keeps it, and this point stays for it: a brush in the
    // crowded yard never swaps implements. The player is told once a visit how to swap; once the
    // carried one is dropped inside, this one hitches.
    auto* fm = vehicle->gameObject().GetComponent<Farm_Machinery>();
    if (fm && fm->isMounted) {
        if (!told_)
            if (MachineLamps* hud = MachineLamps::instance()) hud->MachineNote(CarryingNote(fm->_machineType, _machineryPart));
        told_ = true;
        return;
    }
    if (GameManager* gm = GameManager::instance()) gm->FadeOut();
    // The vehicle is turned to the point's heading before the implement goes on.
    vehicle->setRotation(transform().rotation());
    vehicle->gameObject().SendMessage("SwitchMachines", _machineryPart);
    // An implement the level does not want is said at once: driving past its point is the
    // likeliest way to have hitched it.
    if (fm && fm->isMounted && fm->_machineType == _machineryPart)
        if (const MachineType wanted = WantedInstead(_machineryPart); wanted != MachineType::Tractor)
            if (MachineLamps* hud = MachineLamps::instance()) hud->MachineNote(UnwantedNote(_machineryPart, wanted));
    // The point stays hidden while its implement is on the vehicle. OnDisable then ends the visit,
    // since OnTriggerExit ignores an inactive point.
    gameObject().SetActive(false);
}

void Farm_Machinery_Parts::OnDisable() {
    inTrigger = false;
    heldFor_ = nullptr;
}

// ---- Farm_Trigger ----

namespace {
// The machine table: which machine works which state (of which crop, where it matters).
struct Rule {
    // Each machine has a single row, and Farm_Trigger depends on that: it stops at the first row
    // for its machine, whether or not the rest of it fits.
    MachineType machine;
    int crop;  // -1 either
    CropStatus required;
    bool burst;
};
const Rule kRules[] = {
    {MachineType::Harvestor_Wheat, static_cast<int>(FarmType::Wheat), CropStatus::Riped, true},
    {MachineType::Harvestor_Corn, static_cast<int>(FarmType::Corn), CropStatus::Riped, true},
    {MachineType::Watering_Machine, -1, CropStatus::SowedSeeds, false},
    {MachineType::Spraying_Machine, -1, CropStatus::Waterd, false},
    {MachineType::Plowing_Machine, -1, CropStatus::Plained, true},
    {MachineType::Plaining_Machine, -1, CropStatus::Cultivated, true},
    {MachineType::Seeding_Machine, -1, CropStatus::Plowed, false},
};
}  // namespace

// Reads the table backwards, from state to implement: Plowed gives Seeding_Machine. Riped matches
// only harvester rows, and Pesticide_Sprayed no row, so both give Tractor.
MachineType ImplementWorking(CropStatus state) {
    for (const Rule& r : kRules)
        if (IsImplement(r.machine) && r.required == state) return r.machine;
    return MachineType::Tractor;
}

void Farm_Trigger::Start() { _parent = gameObject().GetComponentInParent<Farm_Machinery>(true); }

// Entering a patch resets the timer, so steady work keeps the burst going. With DisableTime 1,
// patches entered at 0 and 0.6 seconds leave it on until about 1.6.
void Farm_Trigger::Update() {
    currentTime += Time::deltaTime();
    if (currentTime >= DisableTime && particle) particle->SetActive(false);
}

void Farm_Trigger::OnTriggerEnter(Collider& other) {
    _crop = other.gameObject().GetComponent<Crop_Entities>();
    Crop_Entities* crop = _crop.get();
    // isReady is not consulted here; what counts is that the tool object itself is active.
    if (!crop || !gameObject().activeInHierarchy()) return;
    Field_Controller* f = crop->_fieldManager.get();
    Farm_Machinery* m = _parent.get();
    if (!f || !m) return;
    for (const Rule& r : kRules) {
        if (r.machine != m->_machineType) continue;
        // A corn harvester in a wheat field ends here, before any particles or change to the
        // patch.
        if (r.crop >= 0 && static_cast<int>(f->farmType) != r.crop) return;
        if (f->cropStatus != r.required) return;
        if (r.burst) {
            currentTime = 0.0f;
            if (particle) particle->SetActive(true);
        }
        crop->ChangeCondition();
        worked += 1;
        return;
    }
}

}  // namespace hm
