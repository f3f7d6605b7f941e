/*
 * Assembles the tractor and the harvesters out of models, physics, sound and farming components,
 * and builds the pick-up points where implements lie. Body size and wheels come from the tuning
 * table; with no entry, a drivable vehicle falls back to a default box and gets no wheels.
 * Implements, tools, loads and streams are created up front but switched off, and the farming
 * components receive references to them. The loaders at the end check that each vehicle kind has
 * its tuning entry.
 */
#include "assets/Vehicles.h"

#include "assets/Crops.h"
#include "assets/PaintSchemes.h"
#include "assets/Sounds.h"
#include "assets/VehicleSounds.h"
#include "controls/PlayerDriver.h"

#include "farming/Farm_Machinery.h"
#include "farming/Harvester_Visuals.h"
#include "farming/TrolleyLoad.h"
#include "platform/files/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace hm::content {

namespace {

// Maps a kind to its key in the tuning table. Building and load checking both go through here, so
// the two cannot drift apart, but the keys must match those in the tuning file.
const char* tuningOf(VehicleKind k) {
    switch (k) {
        case VehicleKind::Tractor: return "tractor";
        case VehicleKind::WheatHarvester: return "wheat_harvester";
        case VehicleKind::CornHarvester: return "corn_harvester";
    }
    return "tractor";
}

// A trigger volume under the vehicle that works the patches it enters.
SceneObject* addTool(Scene& s, Transform* parent, const std::string& name, const Vec3& local, const Vec3& size,
                     const Color& burst = Color::Hex(0x8b6a43)) {
    SceneObject* t = s.CreateObject(name, parent);
    t->transform().setLocalPosition(local);
    t->AddComponent<BoxCollider>(size, Vec3(0.0f), true);
    auto* trig = t->AddComponent<Farm_Trigger>();
    // The burst of soil or chaff while working.
    trig->particle = BuildBurst(s, &t->transform(), burst);
    // The sound sits on the tool itself, so switching the tool on and off starts and silences the
    // loop.
    t->AddComponent<WorkingSound>();
    return t;
}

// A particle stream: grain from the spout, straw from the spreader.
SceneObject* addStream(Scene& s, Transform* parent, const std::string& name, const Vec3& local, const Vec3& euler,
                       const Color& color, float speed, float size, float rate) {
    SceneObject* o = s.CreateObject(name, parent);
    o->transform().setLocalPosition(local);
    o->transform().setLocalEulerAngles(euler);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 12.0f;
    ps->shapeRadius = 0.08f;
    // Speed and size vary around the given values: the grain's 1.8 gives 1.44 to 2.16. Living at
    // most 0.8 s at 90 a second, about 72 grains exist at once, well under the cap of 160; a much
    // higher rate or lifetime needs a higher cap.
    ps->startSpeed = {speed * 0.8f, speed * 1.2f};
    ps->startLifetime = {0.5f, 0.8f};
    ps->startSize = {size * 0.7f, size * 1.3f};
    ps->startColor = color;
    ps->startColorAlt = Color::Lerp(color, Color::white(), 0.25f);
    ps->endSizeFactor = 1.0f;
    ps->gravityModifier = 0.5f;
    ps->rateOverTime = rate;
    ps->maxParticles = 160;
    o->SetActive(false);
    return o;
}

// The harvester's moving header parts, the grain tank's contents and the streams, driven by
// Harvester_Visuals from the header's switch and the patches it harvests.
void dressHarvester(Scene& s, SceneObject* root, Farm_Machinery* fm, SceneObject* header, bool corn) {
    Transform* t = &root->transform();
    auto* hv = root->AddComponent<Harvester_Visuals>();
    hv->machinery = fm;
    // Looked up once, here, so the header has to come from addTool, which puts the Farm_Trigger on
    // it.
    hv->header = header->GetComponent<Farm_Trigger>();
    hv->auger = &AddModel(s, t, "HeaderAuger", HeaderAuger(), {0, 1.15f, corn ? 3.15f : 3.3f})->transform();
    if (!corn) hv->reel = &AddModel(s, t, "Reel", HarvesterReel(), {0, 1.5f, 3.8f})->transform();
    SceneObject* grain = AddModel(s, t, "Grain", GrainHeap(corn), {0, 3.04f, -1.2f});
    grain->SetActive(false);
    hv->grainLevel = &grain->transform();
    const Color kernel = corn ? Color::Hex(0xf2c12e) : Color::Hex(0xdcb75a);
    // The pour leans back from the spout into the tank; the straw flies out low behind.
    hv->grainStream = addStream(s, t, "GrainStream", {-0.7f, 4.05f, 0.05f}, {-145, 0, 0}, kernel, 1.8f, 0.2f, 90.0f);
    hv->strawSpreader = addStream(s, t, "StrawSpreader", {0, 1.3f, -3.2f}, {-70, 0, 0}, Color::Hex(0xd9c48a), 4.5f,
                                  0.3f, 60.0f);
}

}  // namespace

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

SceneObject* BuildVehicleModel(Scene& s, Transform* parent, VehicleKind kind, const Vec3& position, float yaw) {
    const char* name = kind == VehicleKind::Tractor ? "Tractor"
                       : kind == VehicleKind::WheatHarvester ? "WheatHarvester"
                                                             : "CornHarvester";
    SceneObject* root = s.CreateObject(name, parent);
    // Placed relative to the parent, unlike BuildVehicle, which takes no parent and sets a world
    // pose.
    root->transform().setLocalPosition(position);
    root->transform().setLocalEulerAngles({0, yaw, 0});
    AddModel(s, &root->transform(), "Body", VehicleBody(kind));
    AddVehiclePaint(s, &root->transform(), kind);
    const Color rim = kind == VehicleKind::Tractor ? Color::Hex(0xf2c21b) : Color::Hex(0xd8dde2);
    if (const VehicleTuning* t = VehicleTuningTable::Find(tuningOf(kind)))
        for (auto& w : t->wheels) AddModel(s, &root->transform(), w.name, Wheel(w.radius, w.width, rim), w.position);
    return root;
}

// Sets up the root and its physics first, then the looks, then the farming state. The tuning
// pointer may be null, so each use of it is guarded. Body, rim colour and wheels are built the
// same way in BuildVehicleModel, so a change to a vehicle's look belongs in both.
VehicleParts BuildVehicle(Scene& s, VehicleKind kind, const Vec3& position, float yaw) {
    VehicleParts parts;
    const char* tuning = tuningOf(kind);
    const char* name = kind == VehicleKind::Tractor ? "Tractor"
                       : kind == VehicleKind::WheatHarvester ? "WheatHarvester"
                                                             : "CornHarvester";
    SceneObject* root = s.CreateObject(name);
    parts.root = root;
    root->tag = kind == VehicleKind::Tractor ? "Tractor" : "Harvester";
    root->transform().SetPositionAndRotation(position, QuatFromEuler({0, yaw, 0}));

    const VehicleTuning* t = VehicleTuningTable::Find(tuning);
    const Vec3 bodyCenter = t ? t->bodyCenter : Vec3(0, 1.4f, 0);
    const Vec3 bodySize = t ? t->bodySize : Vec3(1.4f, 1.4f, 3.6f);
    root->AddComponent<Rigidbody>();
    root->AddComponent<BoxCollider>(bodySize, bodyCenter, false)->setCornerRadius(t ? t->bodyCornerRadius : 0.0f);
    auto* car = root->AddComponent<VehicleController>(tuning);
    // EngineSound reads this flag too and takes the throttle as zero while it is false.
    car->canControl = false;
    root->AddComponent<EngineSound>();
    root->AddComponent<PlayerDriver>();  // the player drives until the autopilot takes over

    AddModel(s, &root->transform(), "Body", VehicleBody(kind));
    parts.paint = AddVehiclePaint(s, &root->transform(), kind);
    const Color rim = kind == VehicleKind::Tractor ? Color::Hex(0xf2c21b) : Color::Hex(0xd8dde2);
    if (t)
        for (auto& w : t->wheels) {
            SceneObject* wo = AddModel(s, &root->transform(), w.name, Wheel(w.radius, w.width, rim), w.position);
            // The controller gets the wheels in the order of the tuning's list; nothing here
            // matches them by name, so that order must be kept.
            car->wheels.push_back(&wo->transform());
        }
    SceneObject* cab = s.CreateObject("CameraFixed", &root->transform());
    cab->transform().setLocalPosition(kind == VehicleKind::Tractor ? Vec3(0, 2.55f, -0.4f) : Vec3(0, 4.0f, 1.6f));

    auto* fm = root->AddComponent<Farm_Machinery>();
    if (kind == VehicleKind::Tractor) {
        fm->_machineType = MachineType::Tractor;
        struct Slot {
            MachineType type;
            MachineryEquipment* eq;
            Vec3 toolSize;
        };
        // Each row ties an implement to the equipment record it fills and to its tool's size. The
        // pointers reach into `fm`, so writes through them land in the component itself. The
        // trolley's zero size is not used, because it gets no tool.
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
            // Hitched 4 m behind the tractor: a dropped implement's pick-up volume then ends
            // clear of the tractor's body, so it is never picked up again at once.
            SceneObject* model = AddModel(s, &root->transform(), ImplementName(type), ImplementModel(type),
                                          {0, 0, -4.0f});
            // The implements all hang on the tractor at once, hidden. The tool below has a switch
            // of its own, so an implement can be shown without working.
            model->SetActive(false);
            sl.eq->MainObject = model;
            if (sl.type == MachineType::Trolly) {
                // The load, shown once the level has the trolley loaded; at the bed's middle.
                auto* load = model->AddComponent<TrolleyLoad>();
                // Hides the outer `slots` within this block. The index k picks the reference, the
                // object's name and the load model together, so the three orders must agree: k = 1
                // is the crates in each.
                Ref<SceneObject>* slots[] = {&load->grain, &load->crates, &load->animals};
                const char* names[] = {"GrainLoad", "CrateLoad", "AnimalLoad"};
                for (int k = 0; k < 3; ++k) {
                    SceneObject* o = AddModel(s, &model->transform(), names[k], TrolleyLoadModel(k), {0, 0, -2.0f});
                    o->SetActive(false);
                    *slots[k] = o;
                }
            }
            if (sl.type != MachineType::Trolly) {
                // As a child of the implement, the tool is active only while both are. Its centre
                // lies 4 + 1.4 = 5.4 m behind the tractor's origin, and its 1.2 m depth reaches
                // from 4.8 to 6.0 m.
                SceneObject* tool = addTool(s, &model->transform(), "WorkingPart", {0, 0.5f, -1.4f}, sl.toolSize);
                tool->SetActive(false);
                sl.eq->InteractingObject = tool;
                fm->triggerObject.push_back(tool);
                parts.tools[type] = tool;
            }
        }
    } else {
        fm->_machineType = kind == VehicleKind::WheatHarvester ? MachineType::Harvestor_Wheat : MachineType::Harvestor_Corn;
        // The header hangs on the vehicle itself, with no implement between. Its box covers 3.0 to
        // 4.2 m ahead of the origin, which takes in the auger and the wheat reel at 3.8 m.
        SceneObject* tool = addTool(s, &root->transform(), "Header", {0, 0.6f, 3.6f}, {5.2f, 1.5f, 1.2f},
                                    Color::Hex(0xd6bf7c));
        tool->SetActive(false);
        fm->InteractingObject = tool;
        fm->triggerObject.push_back(tool);
        parts.tools[0] = tool;
        dressHarvester(s, root, fm, tool, kind == VehicleKind::CornHarvester);
    }
    return parts;
}

SceneObject* BuildPickupPoint(Scene& s, Transform* parent, MachineType implement, const Vec3& position, float yaw) {
    const int type = static_cast<int>(implement);
    SceneObject* p = s.CreateObject(std::string(ImplementName(type)) + " Point", parent);
    // This pose is in world space even when a parent is given, while the parts below are placed
    // relative to the point.
    p->transform().SetPositionAndRotation(position, QuatFromEuler({0, yaw, 0}));
    // Two metres high and raised by one, the box stands on the point's own level. Half its
    // diagonal is sqrt(3.4 * 3.4 + 2.7 * 2.7) / 2, about 2.17 m, just inside the 2.2 m ring.
    p->AddComponent<BoxCollider>(Vec3(kPickupWidth, 2, kPickupLength), Vec3(0, 1, 0), true);
    auto* part = p->AddComponent<Farm_Machinery_Parts>();
    part->_machineryPart = implement;
    AddModel(s, &p->transform(), "Model", ImplementModel(type));
    // A glowing ring that says "this one": shown when a level asks for the implement.
    auto ringMat = Material::Create("PickupRing", Color(1.0f, 0.85f, 0.2f, 0.75f), ShaderKind::Unlit);
    ringMat->renderMode = RenderMode::Additive;
    SceneObject* ring = AddModel(s, &p->transform(), "Marker", MeshBuilder::Cylinder(kPickupRadius, 0.08f, 32), {0, 0.05f, 0},
                                 {0, 0, 0}, ringMat);
    // A child of the ring, so one SetActive on the ring hides or shows both.
    AddModel(s, &ring->transform(), "Beam", MeshBuilder::Cylinder(0.25f, 6.0f, 12), {0, 3.0f, 0}, {0, 0, 0}, ringMat);
    ring->SetActive(false);
    part->_particle = ring;
    return p;
}

}  // namespace hm::content

namespace hm::content {

namespace {
// Stops at the first kind without an entry, so the error names one vehicle even if several are
// missing; `error` may be null. For a source called tuning.json that lacks the corn harvester, the
// message starts "tuning.json: vehicles.corn_harvester: missing".
bool everyVehicleTuned(const std::string& source, std::string* error) {
    for (VehicleKind k : {VehicleKind::Tractor, VehicleKind::WheatHarvester, VehicleKind::CornHarvester})
        if (!VehicleTuningTable::Find(tuningOf(k))) {
            if (error)
                *error = source + ": vehicles." + tuningOf(k) + ": missing (every drivable vehicle needs its tuning)";
            return false;
        }
    return true;
}
}  // namespace

// The check runs only after a successful load, since it looks in the table; when the load fails,
// the check does not overwrite `error`.
bool LoadVehicleTuning(const std::filesystem::path& file, std::string* error) {
    return VehicleTuningTable::Load(file, error) && everyVehicleTuned(file.string(), error);
}

bool LoadVehicleTuning(std::string* error) {
    return VehicleTuningTable::LoadDefault(error) &&
           everyVehicleTuned(Assets::Where(VehicleTuningTable::kAsset), error);
}

}  // namespace hm::content
