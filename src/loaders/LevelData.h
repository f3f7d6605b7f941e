#pragma once
// The campaign's level data, read from data/levels.json and validated before anything uses it:
// per level its time limit, its fields, zones, markers and the level script with its values,
// and the route groups of each vehicle.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "farming/scripts/LevelScriptTable.h"
#include "platform/scene/Transform.h"

namespace hm::content {

struct RouteGroup {
    std::vector<Vec2> points;  // x, z on the ground
    int level = -1;            // the level whose environment holds it, its first gate shown; -1 none
};

struct FieldData {
    // The script's field slot it fills: "wheat", "corn", "wheat1" (a hidden twin) or "none".
    std::string slot;
    std::string name;
    Vec2 center{0.0f};
    float yaw = 0.0f;
    int columns = 8, rows = 5;
    CropStatus state = CropStatus::Riped;
    bool onStart = true;
    // A board at its edge with its name (as the pointer says it), where two fields lie side by side.
    bool hasSign = false;
    Vec2 signAt{0.0f};  // x, z on the ground
    float signYaw = 0.0f;  // degrees: 0 faces -z (both faces carry the name)
};

struct ZoneData {
    std::string name, tag;
    Vec3 center{0.0f}, size{1.0f};
    bool on = false;  // off until a level script switches it on, unless set
};

struct ActivityData {
    std::string name, kind;  // kind "marker": a glowing ring
    Vec2 at{0.0f};
};

struct TargetData {
    std::string name;
    Vec2 at{0.0f};
    MachineType machineType = MachineType::Trolly;
    std::vector<std::string> tags{"Tractor"};
    bool hasDirection = true;
};

// Where an implement's pick-up point stands when a level opens, and its heading.
struct PickupSpot {
    Vec2 at{0.0f};  // x, z on the ground
    float yaw = 0.0f;
};
// One spot per implement, by its slot (ImplementSlot: the watering machine's first).
using YardLayout = std::array<PickupSpot, 6>;

struct LevelInfo {
    int index = 0;
    std::string farm;  // "corn" (levels 0-10) or "wheat" (11-21)
    float timeLimit = 0.0f;
    std::vector<FieldData> fields;
    std::vector<ZoneData> zones;
    std::vector<ActivityData> activities;
    std::vector<TargetData> targets;
    std::optional<ScriptData> script;
    // Where the tractor stands when the level opens (facing its first target); the yard spot
    // by default.
    bool hasTractorStart = false;
    Vec2 tractorStart{0.0f, 4.0f};
    float tractorStartYaw = 0.0f;
    // The pick-up points: the farmyard's row, with the points this level moves out of the way
    // of the implement it asks for.
    YardLayout yard{};
};

struct RouteTable {
    std::vector<RouteGroup> tractor, wheatHarvester, cornHarvester;
};

class LevelData {
public:
    static constexpr int kLevels = 22;
    static constexpr int kBannerSlots = 4;
    // Metres between two pick-up points at the least, as the yard's row has them: a tractor
    // hitched at one turns at full lock either way without touching the other.
    static constexpr float kYardSpacing = 12.0f;
    // Where a pick-up point may stand: the farmyard inside its fences, 3 m clear of them and of
    // the edge of its dirt (screens/play/PlayWorld).
    static constexpr float kYardWest = -40.0f, kYardEast = 24.0f, kYardSouth = -43.0f, kYardNorth = 18.0f;
    // Reads and checks the file; on a fault `error` gets one line naming the file, the level and
    // the field, and nothing changes.
    static bool Load(const std::filesystem::path& file, std::string* error);
    static bool Parse(const std::string& text, const std::string& source, std::string* error);
    // The game's own levels.json, through the asset reader.
    static bool LoadDefault(std::string* error);
    static bool loaded();
    static const std::vector<LevelInfo>& levels();
    static const LevelInfo* level(int index);
    static const RouteTable& routes();
    // The farmyard's own row of pick-up points, before any level moves one.
    static const YardLayout& yard();
    // The practice farm's level ("practice" in the file; its index is -1).
    static const LevelInfo& practice();
    static constexpr const char* kAsset = "levels.json";
    static std::filesystem::path DefaultPath();  // the asset as a plain file under the data dir
};

const char* CropStatusName(CropStatus s);
const char* MachineTypeName(MachineType t);

}  // namespace hm::content
