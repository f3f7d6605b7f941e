/*
 * Turns a script type's name into a ready component on the script's object. FindLevelScriptType
 * returns an entry of a fixed table, and that entry's builder looks up the gate and the tractor by
 * name among the level's objects, so these must be in `named` before it runs. A name that is not
 * there yields null instead of failing, and the builder still returns its component.
 */
#include "content/LevelScriptTable.h"

#include "content/LevelData.h"
#include "farming/LevelScripts.h"
#include "guidance/PathSystem.h"
#include "platform/scene/Scene.h"

namespace hm::content {

namespace {

SceneObject* gateOf(const ScriptBuild& b) {
    // An empty name means the level has no gate; a name missing from the map gives null as well.
    if (b.data.toolCollider.empty()) return nullptr;
    auto it = b.named.find(b.data.toolCollider);
    return it == b.named.end() ? nullptr : it->second;
}

SceneObject* tractorOf(const ScriptBuild& b) {
    auto it = b.named.find("@tractor");
    return it == b.named.end() ? nullptr : it->second;
}

// The implement types share their setup: the machine and the gate the level opens.
template <class T>
T* withMachine(const ScriptBuild& b) {
    auto* s = b.object.AddComponent<T>();
    s->_machineType = b.data.machineType;
    s->toolCollider = gateOf(b);
    return s;
}

const LevelScriptType kTypes[] = {
    // name             steps texts perSlot activities machine spawn routes wheatSlot
    {"L1_Script", {2, 2, true, 1, true, false, true, false},
     [](const ScriptBuild& b) -> LevelScriptBase* { return withMachine<L1_Script>(b); }},
    {"Return_Farm", {2, 1, false, 1, true, true, true, true},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* rf = b.object.AddComponent<Return_Farm>();
         rf->_machineType = b.data.machineType;
         // The spawn is a flat point whose y becomes world z: {10, 20} lands at (10, 0.15, 20).
         SceneObject* spawn = b.scene.CreateObject("SpawnPoint", &b.env);
         spawn->transform().SetPositionAndRotation({b.data.spawn.x, 0.15f, b.data.spawn.y},
                                                   QuatFromEuler({0, b.data.spawnYaw, 0}));
         rf->spawnPoint = &spawn->transform();
         return rf;
     }},
    {"L10_Script", {3, 3, false, 4, false, false, true, false},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* l10 = b.object.AddComponent<L10_Script>();
         // Sets the gate alone, matching `machine` being false in the shape; withMachine would
         // also write a machine type.
         l10->toolCollider = gateOf(b);
         return l10;
     }},
    {"Spraying_Level", {3, 3, true, 2, true, false, true, false},
     [](const ScriptBuild& b) -> LevelScriptBase* {
         auto* sp = withMachine<Spraying_Level>(b);
         if (SceneObject* t = tractorOf(b)) sp->instance = t->GetComponent<PathSystem>();
         return sp;
     }},
    {"Level1", {4, 4, true, 1, true, false, true, false},
     [](const ScriptBuild& b) -> LevelScriptBase* { return withMachine<Level1>(b); }},
};

}  // namespace

std::span<const LevelScriptType> LevelScriptTypes() { return kTypes; }

// The match is exact, case included. The result points into the static table, so it stays valid
// for the whole run.
const LevelScriptType* FindLevelScriptType(const std::string& name) {
    for (const LevelScriptType& t : kTypes)
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace hm::content
