/*
 * Builds the farm vehicles in two forms, a bare model to look at and a drivable one with physics,
 * sound and working tools, plus the pick-up points for the tractor's implements. Both forms take
 * their wheels from the tuning entry that tuningOf names, so model and physics agree on wheel
 * places. BuildVehicle hangs the implements and tools on the vehicle switched off and records them
 * in Farm_Machinery and in the returned VehicleParts, through which later code can switch them on.
 */
#include "content/Vehicles.h"

#include "content/Crops.h"
#include "content/PaintSchemes.h"
#include "content/Sounds.h"
#include "controls/PlayerDriver.h"

#include "farming/Farm_Machinery.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace hm::content {

namespace {

const char* tuningOf(VehicleKind k) {
    switch (k) {
        case VehicleKind::Tractor: return "tractor";
        case VehicleKind::WheatHarvester: return "wheat_harvester";
        case VehicleKind::CornHarvester: return "corn_harvester";
    }
    // Reached only by a value outside the enumerators; the tractor's tuning then stands in.
    return "tractor";
}

// A trigger volume under the vehicle that works the patches it enters.
SceneObject* addTool(Scene& s, Transform* parent, const std::string& name, const Vec3& local, const Vec3& size) {
    // The box is centred on the tool's own origin, so `local` is the middle of the volume, not its
    // edge.
    SceneObject* t = s.CreateObject(name, parent);
    t->transform().setLocalPosition(local);
    t->AddComponent<BoxCollider>(size, Vec3(0.0f), true);
    auto* trig = t->AddComponent<Farm_Trigger>();
    // The burst of soil or chaff while working.
    trig->particle = BuildBurst(s, &t->transform(), Color::Hex(0x8b6a43));
    t->AddComponent<WorkingSound>();
    return t;
}

}  // namespace

// The paint is an object apart from the body, so its material can change alone. The renderer is
// returned as the common base type because the tractor and the harvesters use different kinds;
// scheme 0 is the starting paint.
Renderer* AddVehiclePaint(Scene& s, Transform* parent, VehicleKind kind) {
    SceneObject* o = s.CreateObject("Paint", parent);
    Renderer* r = nullptr;
    if (kind == VehicleKind::Tractor) {
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->mesh = VehiclePaint(kind);
        r = mr;
    } else {
        // The harvesters' panels are one unskinned mesh; it draws as a plain mesh.
        auto* sr = o->AddComponent<SkinnedMeshRenderer>();
        sr->sharedMesh = VehiclePaint(kind);
        r = sr;
    }
    r->setSharedMaterial(paint::Scheme(kind, 0));
    return r;
}

// The display form: no body, collider, controller or tools. Position and yaw are relative to
// `parent`, whereas BuildVehicle takes world values. Without a tuning entry the model simply has
// no wheels.
SceneObject* BuildVehicleModel(Scene& s, Transform* parent, VehicleKind kind, const Vec3& position, float yaw) {
    const char* name = kind == VehicleKind::Tractor ? "Tractor"
                       : kind == VehicleKind::WheatHarvester ? "WheatHarvester"
                                                             : "CornHarvester";
    SceneObject* root = s.CreateObject(name, parent);
    root->transform().setLocalPosition(position);
    root->transform().setLocalEulerAngles({0, yaw, 0});
    AddModel(s, &root->transform(), "Body", VehicleBody(kind));
    AddVehiclePaint(s, &root->transform(), kind);
    const Color rim = kind == VehicleKind::Tractor ? Color::Hex(0xf2c21b) : Color::Hex(0xd8dde2);
    if (const VehicleTuning* t = VehicleTuningTable::Find(tuningOf(kind)))
        for (auto& w : t->wheels) AddModel(s, &root->transform(), w.name, Wheel(w.radius, w.width, rim), w.position);
    return root;
}

VehicleParts BuildVehicle(Scene& s, VehicleKind kind, const Vec3& position, float yaw) {
    VehicleParts parts;
    const char* tuning = tuningOf(kind);
    const char* name = kind == VehicleKind::Tractor ? "Tractor"
                       : kind == VehicleKind::WheatHarvester ? "WheatHarvester"
                                                             : "CornHarvester";
    SceneObject* root = s.CreateObject(name);
    parts.root = root;
    // Both harvesters share one tag; only the object's name and the machine type tell them apart.
    root->tag = kind == VehicleKind::Tractor ? "Tractor" : "Harvester";
    root->transform().SetPositionAndRotation(position, QuatFromEuler({0, yaw, 0}));

    const VehicleTuning* t = VehicleTuningTable::Find(tuning);
    // With no tuning entry a default box is used, 1.4 high and centred at 1.4, so it spans 0.7 to
    // 2.1 above the root. The vehicle then gets no wheels.
    const Vec3 bodyCenter = t ? t->bodyCenter : Vec3(0, 1.4f, 0);
    const Vec3 bodySize = t ? t->bodySize : Vec3(1.4f, 1.4f, 3.6f);
    root->AddComponent<Rigidbody>();
    root->AddComponent<BoxCollider>(bodySize, bodyCenter, false);
    auto* car = root->AddComponent<VehicleController>(tuning);
    // Starts without control; whoever puts the vehicle into play has to turn this on.
    car->canControl = false;
    root->AddComponent<EngineSound>();
    root->AddComponent<PlayerDriver>();  // the player drives until the autopilot takes over

    AddModel(s, &root->transform(), "Body", VehicleBody(kind));
    parts.paint = AddVehiclePaint(s, &root->transform(), kind);
    const Color rim = kind == VehicleKind::Tractor ? Color::Hex(0xf2c21b) : Color::Hex(0xd8dde2);
    if (t)
        for (auto& w : t->wheels) {
            SceneObject* wo = AddModel(s, &root->transform(), w.name, Wheel(w.radius, w.width, rim), w.position);
            // Wheels are pushed in tuning order, so the controller's list lines up with the
            // entries in `t->wheels`.
            car->wheels.push_back(&wo->transform());
        }
    // Carries no model, just a place that moves with the vehicle.
    SceneObject* cab = s.CreateObject("CabView", &root->transform());
    cab->transform().setLocalPosition(kind == VehicleKind::Tractor ? Vec3(0, 2.55f, -0.4f) : Vec3(0, 4.0f, 1.6f));

    auto* fm = root->AddComponent<Farm_Machinery>();
    if (kind == VehicleKind::Tractor) {
        fm->_machineType = MachineType::Tractor;
        struct Slot {
            MachineType type;
            MachineryEquipment* eq;
            Vec3 toolSize;
        };
        // Each row ties a machine type to the Farm_Machinery field that holds it, so one loop
        // fills them all. The pointers lead into `fm` and are used only within this function.
        const Slot slots[] = {
            {MachineType::Watering_Machine, &fm->WateringMachine, {6.0f, 1.5f, 1.2f}},
            {MachineType::Spraying_Machine, &fm->SprayingMachine, {8.0f, 1.5f, 1.2f}},
            {MachineType::Plowing_Machine, &fm->PlowingMachine, {2.8f, 1.5f, 1.2f}},
            {MachineType::Plaining_Machine, &fm->PlainingMachine, {3.0f, 1.5f, 1.2f}},
            {MachineType::Seeding_Machine, &fm->SeedingMachine, {3.0f, 1.5f, 1.2f}},
            {MachineType::Trolly, &fm->Trolly, {0, 0, 0}},
        };
        for (const Slot& sl : slots) {
            const int type = static_cast<int>(sl.type);
            // Hitched 4 m behind the tractor: a dropped implement's 3 m pick-up volume then ends
            // clear of the tractor's body, so it is never picked up again at once.
            SceneObject* model = AddModel(s, &root->transform(), ImplementName(type), ImplementModel(type),
                                          {0, 0, -4.0f});
            // Model and working part are switched separately. The part is a child of the model, so
            // it acts only when both are on.
            model->SetActive(false);
            sl.eq->MainObject = model;
            // The trolly works no ground: it gets no tool and no entry in `triggerObject` or
            // `parts.tools`, and its zero size is never read.
            if (sl.type != MachineType::Trolly) {
                // The offset adds to the hitch: -4.0 and -1.4 put the tool's centre 5.4 behind the
                // tractor, and its depth of 1.2 covers 4.8 to 6.0.
                SceneObject* tool = addTool(s, &model->transform(), "WorkingPart", {0, 0.5f, -1.4f}, sl.toolSize);
                tool->SetActive(false);
                sl.eq->InteractingObject = tool;
                fm->triggerObject.push_back(tool);
                parts.tools[type] = tool;
            }
        }
    } else {
        fm->_machineType = kind == VehicleKind::WheatHarvester ? MachineType::Harvestor_Wheat : MachineType::Harvestor_Corn;
        // The header sits in front, from 3.0 to 4.2 ahead of the root. Its centre at 0.6 and
        // height of 1.5 let it reach 0.15 below the root's level.
        SceneObject* tool = addTool(s, &root->transform(), "Header", {0, 0.6f, 3.6f}, {5.2f, 1.5f, 1.2f});
        tool->SetActive(false);
        fm->InteractingObject = tool;
        fm->triggerObject.push_back(tool);
        // A harvester's single tool is filed under 0, not under its machine type as the tractor's
        // are, so a lookup has to know the kind of vehicle.
        parts.tools[0] = tool;
    }
    return parts;
}

SceneObject* BuildPickupPoint(Scene& s, Transform* parent, MachineType implement, const Vec3& position, float yaw) {
    const int type = static_cast<int>(implement);
    SceneObject* p = s.CreateObject(std::string(ImplementName(type)) + " Point", parent);
    p->transform().SetPositionAndRotation(position, QuatFromEuler({0, yaw, 0}));
    // The trigger is 3 by 2 by 3 with its centre raised by 1, so it stands on the point and
    // reaches 1.5 to each side.
    p->AddComponent<BoxCollider>(Vec3(3, 2, 3), Vec3(0, 1, 0), true);
    auto* part = p->AddComponent<Farm_Machinery_Parts>();
    part->_machineryPart = implement;
    AddModel(s, &p->transform(), "Model", ImplementModel(type));
    // A glowing ring that says "this one": shown when a level asks for the implement.
    auto ringMat = Material::Create("PickupRing", Color(1.0f, 0.85f, 0.2f, 0.75f), ShaderKind::Unlit);
    ringMat->renderMode = RenderMode::Additive;
    SceneObject* ring = AddModel(s, &p->transform(), "Marker", MeshBuilder::Cylinder(2.2f, 0.08f, 32), {0, 0.05f, 0},
                                 {0, 0, 0}, ringMat);
    // The beam is 6 high and raised by half of that, so it rises from the ring. As the ring's
    // child it appears and vanishes with it.
    AddModel(s, &ring->transform(), "Beam", MeshBuilder::Cylinder(0.25f, 6.0f, 12), {0, 3.0f, 0}, {0, 0, 0}, ringMat);
    ring->SetActive(false);
    // Farm_Machinery_Parts gets the hidden ring, so the marker can be shown through the part
    // without searching for it.
    part->_particle = ring;
    return p;
}

}  // namespace hm::content
