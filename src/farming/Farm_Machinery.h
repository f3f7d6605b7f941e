#pragma once
// What a vehicle is in farming terms, the implements it can carry, and the switch of the
// mounted machine's working part.
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class GameManager;
class VehicleController;

// The tractor's implement that works a field in `state` (by the machine table), or Tractor when
// none does (ripe crop is the harvesters').
MachineType ImplementWorking(CropStatus state);

struct MachineryEquipment {
    Ref<SceneObject> MainObject;         // the implement on the vehicle; active while mounted
    Ref<SceneObject> InteractingObject;  // its working part; active while mounted and on

    void Enable();
    void Disable();
    bool ToggleInteractingObject(bool _isReady);
};

class Farm_Machinery : public Behaviour {
    HM_COMPONENT(Farm_Machinery, Behaviour)
public:
    std::vector<Ref<SceneObject>> triggerObject;
    static inline Ref<Farm_Machinery> instance;
    MachineType _machineType = MachineType::Tractor;
    bool isReady = false;
    bool isMounted = false;
    Ref<SceneObject> InteractingObject;
    MachineryEquipment PlainingMachine;
    MachineryEquipment PlowingMachine;
    MachineryEquipment SeedingMachine;
    MachineryEquipment WateringMachine;
    MachineryEquipment SprayingMachine;
    MachineryEquipment Trolly;
    Ref<VehicleController> _carController;

    static void RegisterMessages(MessageTable& t);
    // The machinery of the vehicle the player drives now (none outside the play scene).
    static Farm_Machinery* OfDriven();
    void Start() override;
    void Update() override;
    void SwitchMachines(MachineType _mType);
    void Dismount_Machine();
    // Metres a dropped implement's point keeps from every other pick-up point: driving up to
    // one never takes the other along.
    static constexpr float kDropClearance = 6.0f;
    // Where an implement hanging at `carried` is dropped: there, unless another pick-up point is
    // that close; then the nearest spot beside or behind the vehicle clear of them all.
    Vec3 DropSpot(const GameManager& gm, const SceneObject& dropped, const Vec3& carried) const;
    void ChangeMachineStatus();
    // The vehicle has a working part to switch now: a harvester, or an implement other than the
    // trolley hitched. `isReady` may stay set from an earlier implement; `working()` may not.
    bool hasWorkingPart() const;
    bool working() const { return isReady && hasWorkingPart(); }
    // Why the working switch does nothing now, for the player ("" when it has a part to switch).
    std::string noWorkReason() const;

    MachineryEquipment* equipmentFor(MachineType t);
};

class Farm_Machinery_Parts : public Behaviour {
    HM_COMPONENT(Farm_Machinery_Parts, Behaviour)
public:
    MachineType _machineryPart = MachineType::Plowing_Machine;
    bool inTrigger = false;
    Ref<Transform> enterTransfrom;
    Ref<SceneObject> _particle;

    static void RegisterMessages(MessageTable& t);
    // What the player is told on driving in while carrying another implement.
    static std::string CarryingNote(MachineType carried, MachineType here);
    // What the running level wants hitched instead of `carried`: the implement it asks for, or
    // Tractor when `carried` is that one, is no implement, or the level names none now.
    static MachineType WantedInstead(MachineType carried);
    // What the player is told at once on hitching an implement the level does not want.
    static std::string UnwantedNote(MachineType hitched, MachineType wanted);
    // What the help says while such an implement is on.
    static std::string UnwantedLine(MachineType carried, MachineType wanted);
    void EnableParticle();
    // The implement was just dropped here by `vehicle`: the point takes no hitch from it until it
    // has been clear of the trigger once, so backing up or turning round over it never hitches
    // it again by accident. Other vehicles, and other points, are not held.
    void HoldFor(Transform& vehicle);
    bool heldFor(const Transform& vehicle) const { return heldFor_.get() == &vehicle; }
    // How far out of the trigger, all round, a dropping vehicle's body has to be to count as clear
    // of it: a dropped implement's volume starts under a metre behind its body.
    static constexpr float kClearMargin = 3.0f;
    // The vehicle's body lies wholly beyond kClearMargin of the trigger, seen from above.
    bool clearOf(const Transform& vehicle) const;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Update() override;
    void OnDisable() override;

private:
    bool told_ = false;  // this visit's note about the carried implement was shown
    Ref<Transform> heldFor_;
};

class Crop_Entities;

class Farm_Trigger : public Behaviour {
    HM_COMPONENT(Farm_Trigger, Behaviour)
public:
    Ref<Farm_Machinery> _parent;
    Ref<SceneObject> particle;
    float DisableTime = 1.0f;
    float currentTime = 0.0f;
    Ref<Crop_Entities> _crop;
    int worked = 0;  // patches this tool has worked; a harvester's tank shows it

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hm
