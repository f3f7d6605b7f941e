#pragma once
// The one table of level-script types: per type its name, its shape (what its steps reach
// into, which level data checks before anything is built) and its builder. The level data
// validator, the level builder and the tests read it; a new type is one entry here.
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "platform/base/Math.h"

namespace hm {
class LevelScriptBase;
class Scene;
class SceneObject;
class Transform;
}  // namespace hm

namespace hm::content {

// A level's script as its level data gives it.
struct ScriptData {
    std::string type;  // a name of the level-script table (below)
    MachineType machineType = MachineType::Plowing_Machine;
    bool checkWheat = false, checkCorn = false;
    CropStatus wheatCropStatus = CropStatus::Riped, cornCropStatus = CropStatus::Riped;
    int objectives = 0;
    std::vector<std::string> texts;
    std::vector<std::string> activities;  // names of the level's activities, in order
    std::string toolCollider;             // name of a zone
    bool hasSpawn = false;                // where the driven vehicle starts, for types that take it
    Vec2 spawn{0.0f};
    float spawnYaw = 0.0f;
    std::vector<int> presetObjectives;    // objectives already met when the level opens
    int checkVehicle = 0;                 // the vehicle handed over, for types that take it
};

struct LevelScriptShape {
    int steps = 0;              // objectives the steps set
    size_t texts = 0;           // banner texts the steps post with one checked slot
    bool textPerSlot = false;   // ... and one more when both slots are checked
    size_t activities = 0;      // activities the steps switch or test
    bool machine = false;       // takes "machineType" (an implement)
    bool spawn = false;         // takes "spawn": where the driven vehicle starts
    bool routes = false;        // leads the tractor along the level's route group
    bool wheatSlot = false;     // prepares the wheat slot whether or not it checks it
    // What keeps the type winnable, checked on the level's data before anything is built:
    bool fieldWork = false;      // its last step is field work: a slot must be checked
    bool machineWorks = false;   // only its implement works the field: it must work the start state
    bool twin = false;           // hides a full twin of its first slot's field (slot "wheat1")
    bool vehicle = false;        // takes "checkVehicle", which must be able to work the field
    unsigned presettable = 0;    // objectives the level may set at start ("presetObjectives"), by bit
    unsigned targetSpots = 0;    // activities that must be target spots, by bit
    // That harvester works its slot (wheat, corn), which must be the one checked, ripe at start
    // and of the level's crop.
    enum class Harvester { None, Wheat, Corn } harvester = Harvester::None;
    std::optional<MachineType> spotMachine;  // the machine the target spots wait for, when the steps fix it
};

// The bits of `indexes`, for a shape's sets of objectives or activities.
constexpr unsigned Bits(std::initializer_list<unsigned> indexes) {
    unsigned b = 0;
    for (unsigned i : indexes) b |= 1u << i;
    return b;
}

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
