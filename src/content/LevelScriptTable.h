#pragma once
// The one table of level-script types: per type its name, its shape (what its steps reach
// into, which level data checks before anything is built) and its builder. The level data
// validator, the level builder and the tests read it; a new type is one entry here.
#include <map>
#include <span>
#include <string>

namespace hm {
class LevelScriptBase;
class Scene;
class SceneObject;
class Transform;
}  // namespace hm

namespace hm::content {

struct ScriptData;

struct LevelScriptShape {
    int steps = 0;              // objectives the steps set
    size_t texts = 0;           // banner texts the steps post with one checked slot
    bool textPerSlot = false;   // ... and one more when both slots are checked
    size_t activities = 0;      // activities the steps switch or test
    bool machine = false;       // takes "machineType" (an implement)
    bool spawn = false;         // takes "spawn": where the driven vehicle starts
    bool routes = false;        // leads the tractor along the level's route group
    bool wheatSlot = false;     // prepares the wheat slot whether or not it checks it
};

// What a builder gets: the level's environment, the script's object and data, and the level's
// named things (zones, activities, targets, "@tractor", ...).
struct ScriptBuild {
    Scene& scene;
    Transform& env;
    SceneObject& object;
    const ScriptData& data;
    const std::map<std::string, SceneObject*>& named;
};

struct LevelScriptType {
    const char* name;
    LevelScriptShape shape;
    // Adds the type's component to `object` and sets what only this type has; the fields
    // every script shares are set by the caller.
    LevelScriptBase* (*build)(const ScriptBuild&);
};

std::span<const LevelScriptType> LevelScriptTypes();
const LevelScriptType* FindLevelScriptType(const std::string& name);

}  // namespace hm::content
