/*
 * Turns a type name from the level data into a script component on the level's object. Each table
 * entry joins the name to a shape, which describes what the data must supply, and to a builder
 * that adds the component and fills in its own fields. The helpers above the table resolve names
 * to scene objects for the builders and give null for a name that is not found. The builders
 * capture nothing, which lets them be stored as plain function pointers.
 */
#include "farming/scripts/LevelScriptTable.h"

#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScripts.h"
#include "guidance/PathSystem.h"
#include "platform/scene/Scene.h"

namespace hm::content {

namespace {

// Null both for a level that names no gate and for a name that is not in the map; enableGate
// accepts null and does nothing.
SceneObject* gateOf(const ScriptBuild& b) {
    if (b.data.toolCollider.empty()) return nullptr;
    auto it = b.named.find(b.data.toolCollider);
    return it == b.named.end() ? nullptr : it->second;
}

SceneObject* namedOf(const ScriptBuild& b, const char* name) {
    auto it = b.named.find(name);
    return it == b.named.end() ? nullptr : it->second;
}

SceneObject* tractorOf(const ScriptBuild& b) { return namedOf(b, "@tractor"); }

// Where the driven vehicle starts, as the level data places it.
Transform* spawnPoint(const ScriptBuild& b) {
    SceneObject* spawn = b.scene.CreateObject("SpawnPoint", &b.env);
    // The data's spawn is a point on the ground, so its y becomes the world z: (3, 8) gives (3,
    // 0.15, 8). Only the yaw is turned; pitch and roll stay 0.
    spawn->transform().SetPositionAndRotation({b.data.spawn.x, 0.15f, b.data.spawn.y},
                                              QuatFromEuler({0, b.data.spawnYaw, 0}));
    return &spawn->transform();
}

// The implement types share their setup: the machine and the gate the level opens.
template <class T>
T* withMachine(const ScriptBuild& b) {
    // T must have both _machineType and toolCollider as members; types lacking either need a
    // builder of their own.
    auto* s = b.object.AddComponent<T>();
    s->_machineType = b.data.machineType;
    s->toolCollider = gateOf(b);
    return s;
}

using Harvester = LevelScriptShape::Harvester;

// Fields left out of a shape keep the defaults of LevelScriptShape, and those given must follow
// its declaration order. The step count covers objective indexes, not entries in the step list:
// Return_Farm has one step, but it sets objective 1, so it needs 2. Bit sets use activity or
// objective indexes: Bits({5, 6}) is 32 + 64 = 96, matching kSilo and kYardSpot in L7_Script.
// Changing an index in a script means changing its bit here.
const LevelScriptType kTypes[] = {
    {"L1_Script",
     {.steps = 2, .texts = 2, .textPerSlot = true, .activities = 1, .machine = true, .routes = true},
     [](const ScriptBuild& b) -> LevelScriptBase* { return withMachine<L1_Script>(b); }},
    {"Return_Farm",
     {.steps = 2, .texts = 1, .activities = 1, .machine = true, .spawn = true, .routes = true, .wheatSlot = true},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         // Return_Farm has no toolCollider, so withMachine cannot build it.
         auto* rf = b.object.AddComponent<Return_Farm>();
         rf->_machineType = b.data.machineType;
         rf->spawnPoint = spawnPoint(b);
         return rf;
     }},
    {"L10_Script",
     {.steps = 3, .texts = 3, .activities = 4, .routes = true, .targetSpots = Bits({1, 2}),
      .spotMachine = MachineType::Trolly},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* l10 = b.object.AddComponent<L10_Script>();
         l10->toolCollider = gateOf(b);
         return l10;
     }},
    {"Spraying_Level",
     {.steps = 3, .texts = 3, .textPerSlot = true, .activities = 2, .machine = true, .routes = true},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* sp = withMachine<Spraying_Level>(b);
         // Without a tractor the path reference is left unset; handOutRoute tests for that before
         // using it.
         if (SceneObject* t = tractorOf(b)) sp->instance = t->GetComponent<PathSystem>();
         return sp;
     }},
    {"Level1",
     {.steps = 4, .texts = 4, .textPerSlot = true, .activities = 1, .machine = true, .routes = true},
     [](const ScriptBuild& b) -> LevelScriptBase* { return withMachine<Level1>(b); }},
    // Its gate (objective 0) is never preset: a set gate holds the level for good.
    {"HalfFeild",
     {.steps = 2, .texts = 1, .activities = 1, .machine = true, .spawn = true, .routes = true, .fieldWork = true,
      .machineWorks = true, .twin = true},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* hf = b.object.AddComponent<HalfFeild>();
         hf->_machineType = b.data.machineType;
         hf->spawnPoint = spawnPoint(b);
         // The twin is looked up under its own name, apart from the two slots every script shares;
         // if it is absent, the reference is left as it was.
         if (SceneObject* twin = namedOf(b, "@wheatField1")) hf->_wheatField1 = twin->GetComponent<Field_Controller>();
         return hf;
     }},
    // The guided part (objective 0) may be opened by the level; its spot is a target.
    {"Tutorial_Script",
     {.steps = 5, .texts = 5, .activities = 5, .routes = true, .fieldWork = true, .vehicle = true,
      .presettable = Bits({0, 1, 2, 3}), .targetSpots = Bits({4})},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* ts = b.object.AddComponent<Tutorial_Script>();
         ts->checkVehicle = b.data.checkVehicle;
         return ts;
     }},
    // Never ends the level: the free-drive farm.
    {"Tractor_Tutorial_Script",
     {.steps = 1, .texts = 1, .textPerSlot = true, .machine = true, .wheatSlot = true},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* tt = b.object.AddComponent<Tractor_Tutorial_Script>();
         tt->_machineType = b.data.machineType;
         return tt;
     }},
    // The corn harvester's harvest, then the trolley to two spots.
    {"L7_Script",
     {.steps = 4, .texts = 4, .activities = 8, .targetSpots = Bits({5, 6}), .harvester = Harvester::Corn,
      .spotMachine = MachineType::Trolly},
     [](const ScriptBuild& b) -> LevelScriptBase* { return b.object.AddComponent<L7_Script>(); }},
    // The wheat harvester's harvest; won only through the first slot.
    {"DefaultScript",
     {.steps = 1, .texts = 2, .activities = 2, .wheatSlot = true, .fieldWork = true, .harvester = Harvester::Wheat},
     [](const ScriptBuild& b) -> LevelScriptBase* { return b.object.AddComponent<DefaultScript>(); }},
};

}  // namespace

// The table has static storage, so this span and the pointers from FindLevelScriptType stay valid
// while the program runs.
std::span<const LevelScriptType> LevelScriptTypes() { return kTypes; }

// Matches the exact spelling, case included, so level data must write "HalfFeild" as the table
// does. An unknown name gives null, which the caller has to test before building.
const LevelScriptType* FindLevelScriptType(const std::string& name) {
    for (const LevelScriptType& t : kTypes)
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace hm::content
