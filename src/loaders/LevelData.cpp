/*
 * Turns the text of a level file into one process-wide store of levels, routes and farmyard
 * points, refusing the whole text at the first broken rule. LoadDefault and Load fetch the text;
 * Parse reads the routes and the shared yard first, because the levels are checked against both,
 * then the campaign levels and the practice farm. The reading helpers report a fault by throwing
 * Bad with the place in its message, which Parse turns into a false return and one line of error.
 * The store is written after everything has passed, so a failed load keeps the earlier data. The
 * accessors hand out references and pointers into that store.
 */
#include "loaders/LevelData.h"

#include "core/Prompts.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "loaders/CheckedJson.h"
#include "farming/scripts/LevelScriptTable.h"
#include "farming/Farm_Machinery.h"
#include "platform/base/FileRead.h"
#include "platform/base/GameData.h"
#include "platform/files/Assets.h"
#include "platform/base/StrictJson.h"
#include "guidance/PathSystem.h"

namespace hm::content {

namespace {

// The result of one successful parse. Parse replaces the data members together, so levels, routes
// and yard stem from the same text and agree with each other.
struct Store {
    std::vector<LevelInfo> levels;
    LevelInfo practice;
    RouteTable routes;
    YardLayout yard{};
    bool loaded = false;
};
// Built on the first call, so it does not depend on the order in which other statics are set up.
// No lock guards it afterwards: a load must not run while another thread reads.
Store& store() {
    static Store s;
    return s;
}

// The index is the CropStatus value: crop() casts index to enum and CropStatusName() casts back,
// so the order must follow the enum. The spellings are also what a level file has to write, letter
// for letter.
const char* kCrop[] = {"Plained", "Plowed", "SowedSeeds", "Waterd", "Pesticide_Sprayed", "Riped", "Cultivated"};
// Indexed by MachineType value. Entries 2 to 7 are the implements, and yard slot n belongs to
// entry n + 2; several loops and messages below count on both.
const char* kMachine[] = {"Harvestor_Wheat", "Harvestor_Corn", "Watering_Machine", "Spraying_Machine", "Plowing_Machine",
                          "Plaining_Machine", "Seeding_Machine", "Trolly", "Tractor"};

// A failed check: the message already names the place.
using Bad = checked::BadData;
using J = nlohmann::json;

// Bounds on what a level may hold, so a bad file cannot make the game build without end.
constexpr size_t kMaxFields = 8, kMaxZones = 32, kMaxActivities = 32, kMaxTargets = 32, kMaxTexts = 16,
                 kMaxTags = 8, kMaxRouteGroups = 32, kMaxRoutePoints = 256;
constexpr long long kMaxPatches = 400;
constexpr float kWorld = 2000.0f;  // metres from the origin; the farms lie within ±300

const J& need(const J& o, const char* key, const std::string& at) { return checked::Need(o, key, at); }
std::string str(const J& o, const char* key, const std::string& at) { return checked::Text(o, key, at, 256); }
// Coordinates are not its sole use: the yaw of a script's spawn and of the tractor's start come
// through here too, so the same ±2000 bound applies to those degrees.
float num(const J& o, const char* key, const std::string& at) { return checked::Number(o, key, at, -kWorld, kWorld); }
// The ranges passed in all fit an int, so the cast loses nothing. A script's "objectives" takes
// the default range of 0 to 64.
int integer(const J& o, const char* key, const std::string& at, long long lo = 0, long long hi = 64) {
    return static_cast<int>(checked::Integer(o, key, at, lo, hi));
}
bool flag(const J& o, const char* key, const std::string& at, bool dflt) { return checked::Flag(o, key, at, dflt); }
Vec2 vec2(const J& o, const char* key, const std::string& at) { return checked::Vector2(o, key, at, kWorld); }
Vec3 vec3(const J& o, const char* key, const std::string& at) { return checked::Vector3(o, key, at, kWorld); }
// Takes the state by name, not by number: "Riped" is found at index 5 and becomes the enum value
// 5. The match is exact, and the loop's bound must follow the length of kCrop.
CropStatus crop(const J& o, const char* key, const std::string& at) {
    const std::string s = str(o, key, at);
    for (int i = 0; i < 7; ++i)
        if (s == kCrop[i]) return static_cast<CropStatus>(i);
    throw Bad{at + ": field \"" + key + "\": \"" + s + "\" is not a crop state"};
}
// Accepts an implement by number or by name: 7 and "Trolly" give the same result. A fraction, a
// boolean, null or an unknown name leaves value at -1, and "Tractor" gives 8; the range check
// refuses them all.
MachineType machine(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    long long value = -1;
    if (v.is_number_integer() && !v.is_number_unsigned()) value = v.get<long long>();
    // The JSON library keeps parsed non-negative integers as unsigned. Testing against 100 before
    // the cast means a huge number is never narrowed; it leaves value at -1 and is refused below.
    if (v.is_number_unsigned() && v.get<unsigned long long>() < 100) value = static_cast<long long>(v.get<unsigned long long>());
    if (v.is_string())
        for (int i = 0; i < 9; ++i)
            if (v.get<std::string>() == kMachine[i]) value = i;
    // The offending value is cut to 40 characters, so a large object put here by mistake cannot
    // flood the one-line error.
    if (value < 2 || value > 7)
        throw Bad{at + ": field \"" + key + "\": " + v.dump().substr(0, 40) + " is not an implement (machine types 2 to 7)"};
    return static_cast<MachineType>(value);
}
// Reads both the texts a script posts and its "activities", so the limit of 16 entries and the
// check for braces hold for object names as well.
std::vector<std::string> texts(const J& o, const char* key, const std::string& at) {
    std::vector<std::string> out = checked::Texts(o, key, at, kMaxTexts, 256);
    // A control named in braces is filled in for the player's device; a misspelt one would
    // show its braces.
    for (size_t i = 0; i < out.size(); ++i)
        if (std::string bad = prompts::UnknownPlace(out[i]); !bad.empty())
            throw Bad{at + ": field \"" + key + "\"[" + std::to_string(i) + "]: " + bad + " names no control (" +
                      "{Mount}, {Work}, {OK}, ... or {Press Mount})"};
    return out;
}

// `placed`: the groups may name the level whose environment holds them (the wheat harvester's,
// whose guidance shows no gate itself); other groups are shown by their route.
std::vector<RouteGroup> routeGroups(const J& routes, const char* key, const std::string& at, bool placed = false) {
    // Groups keep the order of the file, since their position is the group number that parseLevel
    // looks up through PathSystem::TractorGroupFor. Inserting a group in the middle renumbers
    // those after it.
    std::vector<RouteGroup> out;
    const J& arr = checked::Array(routes, key, at, kMaxRouteGroups);
    for (size_t g = 0; g < arr.size(); ++g) {
        const std::string gat = at + "." + key + "[" + std::to_string(g) + "]";
        const J& pts = checked::Array(arr[g], "points", gat, kMaxRoutePoints, false);
        // With this refusal, every stored group has a first point to start from.
        if (pts.empty()) throw Bad{gat + ": field \"points\": expected at least one [x, z]"};
        RouteGroup rg;
        if (arr[g].is_object() && arr[g].contains("level")) {
            if (!placed) throw Bad{gat + ": field \"level\": only the wheat harvester's groups are placed in a level"};
            // A group without this field keeps level at -1, meaning no level holds it.
            rg.level = integer(arr[g], "level", gat, 0, LevelData::kLevels - 1);
        }
        for (auto& p : pts) {
            if (!p.is_array() || p.size() != 2) throw Bad{gat + ": field \"points\": expected [x, z] pairs"};
            // The pair is x and z on the ground; z lands in the y member of Vec2, as with the
            // other ground positions here.
            rg.points.push_back({checked::Element(p[0], gat, "points", -kWorld, kWorld),
                                 checked::Element(p[1], gat, "points", -kWorld, kWorld)});
        }
        out.push_back(std::move(rg));
    }
    return out;
}

// A pick-up point's place and heading: {"at": [x, z], "yaw": degrees}.
PickupSpot pickupSpot(const J& o, const std::string& at) {
    checked::Object(o, at);
    PickupSpot p;
    p.at = vec2(o, "at", at);
    p.yaw = o.contains("yaw") ? checked::Number(o, "yaw", at, -720.0, 720.0) : 0.0f;
    // The y member holds the ground z, hence the comparison with south and north. The limits
    // themselves are allowed: [24, 18] passes, [25, 18] is refused.
    if (p.at.x < LevelData::kYardWest || p.at.x > LevelData::kYardEast || p.at.y < LevelData::kYardSouth ||
        p.at.y > LevelData::kYardNorth)
        throw Bad{at + ": field \"at\": [" + checked::Show(p.at.x) + ", " + checked::Show(p.at.y) +
                  "] is outside the farmyard (x " + checked::Show(LevelData::kYardWest) + " to " +
                  checked::Show(LevelData::kYardEast) + ", z " + checked::Show(LevelData::kYardSouth) + " to " +
                  checked::Show(LevelData::kYardNorth) + ")"};
    return p;
}

// The implements' points of `yard` (an object keyed by implement), over `base`; `whole`: every
// implement must be there.
YardLayout yardLayout(const J& yard, const std::string& at, const YardLayout& base, bool whole) {
    checked::Object(yard, at);
    // Starting from a copy of base lets a level list just the points it moves; the others keep
    // their place. The spacing check below runs on this merged result, so a moved point is also
    // measured against the unmoved ones.
    YardLayout out = base;
    for (auto it = yard.begin(); it != yard.end(); ++it) {
        // Matching against entries 2 to 7 alone means the harvesters and the tractor are refused
        // as keys, although they have machine names.
        int type = -1;
        for (int t = 2; t <= 7; ++t)
            if (it.key() == kMachine[t]) type = t;
        if (type < 0)
            throw Bad{at + ": field \"" + it.key().substr(0, 40) + "\": not an implement (Watering_Machine ... Trolly)"};
        out[ImplementSlot(static_cast<MachineType>(type))] = pickupSpot(it.value(), at + "." + it.key());
    }
    // Must come before the spacing check. For the shared yard the base is all zeros, so two absent
    // implements would both stand at the origin, 0 m apart, and be reported as too close instead
    // of missing.
    if (whole)
        for (int t = 2; t <= 7; ++t)
            if (!yard.contains(kMachine[t])) throw Bad{at + ": field \"" + std::string(kMachine[t]) + "\": missing"};
    // Points too near each other catch a tractor meant for the other, or turning away from one.
    for (size_t a = 0; a < out.size(); ++a)
        for (size_t b = a + 1; b < out.size(); ++b)
            if (const float d = glm::distance(out[a].at, out[b].at); d < LevelData::kYardSpacing)
                throw Bad{at + ": the " + std::string(kMachine[a + 2]) + "'s point stands " + checked::Show(std::round(d * 10.0f) / 10.0f) +
                          " m from the " + kMachine[b + 2] + "'s (at least " + checked::Show(LevelData::kYardSpacing) +
                          " m apart, so a tractor hitched at one turns clear of the other)"};
    return out;
}

// Objects a script can name: the level's activities, targets and zones, and the vehicles.
bool knownObject(const LevelInfo& L, const std::string& n) {
    // The names with @ stand for vehicles that are in no list of the level. Zones are matched
    // elsewhere, through "toolCollider" in script().
    if (n == "@tractor" || n == "@wheatHarvester" || n == "@cornHarvester") return true;
    for (auto& a : L.activities)
        if (a.name == n) return true;
    for (auto& t : L.targets)
        if (t.name == n) return true;
    return false;
}

// Gives the first field in the slot, or null if there is none. Nothing refuses two fields with the
// same slot, so order matters then. The pointer aims into L.fields and lasts as long as that
// vector is left unchanged.
const FieldData* fieldIn(const LevelInfo& L, const char* slot) {
    for (auto& f : L.fields)
        if (f.slot == slot) return &f;
    return nullptr;
}

// The rules that keep a type winnable with the level's values, and its extra fields.
void winnable(const J& s, const LevelScriptShape& shape, const LevelInfo& L, ScriptData& d, const std::string& at) {
    // Objectives met from the start: each once, in range, and only where the type allows it
    // (a preset gate or last step would hold the level for good).
    const J& preset = checked::Array(s, "presetObjectives", at, 32);
    for (const J& v : preset) {
        // The upper bound is the script's own count, so with 5 objectives the indices 0 to 4 are
        // accepted. The value arrives as a float; the next check refuses 2.5, and also 2.0,
        // because it is not written as an integer.
        const float f = checked::Element(v, at, "presetObjectives", 0, d.objectives - 1);
        const int i = static_cast<int>(f);
        if (!v.is_number_integer() || static_cast<float>(i) != f)
            throw Bad{at + ": field \"presetObjectives\": expected objective indices"};
        // A bit mask with one bit per objective: a mask of binary 0110 lets objectives 1 and 2
        // open as met, but not 0 or 3. The shift binds tighter than the &, so this reads bit i.
        if (!(shape.presettable >> i & 1u))
            throw Bad{at + ": field \"presetObjectives\": " + d.type + " cannot open with objective " + std::to_string(i) +
                      " met (the level could never end)"};
        for (int j : d.presetObjectives)
            if (j == i) throw Bad{at + ": field \"presetObjectives\": objective " + std::to_string(i) + " listed twice"};
        d.presetObjectives.push_back(i);
    }
    if (shape.vehicle) d.checkVehicle = integer(s, "checkVehicle", at, 0, 2);
    // With neither slot checked there would be no field whose state could meet the step.
    if (shape.fieldWork && !d.checkWheat && !d.checkCorn)
        throw Bad{at + ": field \"checkWheat\": neither field slot is checked, so the field work could never be met"};
    // The state each checked field starts in: the first checked slot gets the script's, the
    // other keeps its own.
    std::vector<CropStatus> starts;
    if (d.checkWheat) starts.push_back(d.wheatCropStatus);
    if (d.checkCorn) {
        const FieldData* corn = fieldIn(L, "corn");
        // Example: with both slots checked, a script state of Plowed for wheat and a corn field
        // that is itself Riped, starts holds Plowed, then Riped. With corn alone, the script's
        // cornCropStatus is used and the field's own state is not.
        starts.push_back(d.checkWheat && corn ? corn->state : d.cornCropStatus);
    }
    for (CropStatus st : starts) {
        // The script has one machineType for all its checked fields, so with two slots both
        // starting states must call for that same implement.
        if (shape.machineWorks && ImplementWorking(st) != d.machineType)
            throw Bad{at + ": field \"machineType\": " + MachineTypeName(d.machineType) + " does not work a field that is " +
                      CropStatusName(st)};
        if (shape.vehicle) {
            // Vehicle 0 is the tractor with an implement; a result of Tractor counts as no
            // implement for that state. Vehicles 1 and 2 are the wheat and corn harvesters. The
            // comparison of two booleans pairs them with the farm: 1 on wheat is true == true and
            // 2 on corn is false == false, while 1 on corn differs and is refused.
            const bool works = d.checkVehicle == 0 ? ImplementWorking(st) != MachineType::Tractor
                                                   : st == CropStatus::Riped && (d.checkVehicle == 1) == (L.farm == "wheat");
            if (!works)
                throw Bad{at + ": field \"checkVehicle\": vehicle " + std::to_string(d.checkVehicle) +
                          " cannot work a field that is " + CropStatusName(st)};
        }
    }
    // A harvester harvests only its own crop, and only ripe; one crop grows on a level, so only
    // its harvester's slot can be checked.
    if (shape.harvester != LevelScriptShape::Harvester::None) {
        const bool wheat = shape.harvester == LevelScriptShape::Harvester::Wheat;
        const char* crop = wheat ? "wheat" : "corn";
        const std::string flag = wheat ? "checkWheat" : "checkCorn", other = wheat ? "checkCorn" : "checkWheat";
        if (!(wheat ? d.checkWheat : d.checkCorn))
            throw Bad{at + ": field \"" + flag + "\": " + d.type + " is won through the " + crop + " harvester's slot; it must be set"};
        // parseLevel ties a campaign level's farm to its index, so a script won by the wheat
        // harvester fits levels 11 to 21 and one won by the corn harvester levels 0 to 10.
        if (L.farm != crop)
            throw Bad{at + ": field \"" + flag + "\": the " + crop + " harvester cannot harvest the " + L.farm + " farm's crop"};
        if (wheat ? d.checkCorn : d.checkWheat)
            throw Bad{at + ": field \"" + other + "\": no harvester of " + d.type + " can harvest that slot on the " + L.farm + " farm"};
        // A state left out of the file has already become Riped in script(), so this refuses just
        // an explicit other state.
        if ((wheat ? d.wheatCropStatus : d.cornCropStatus) != CropStatus::Riped)
            throw Bad{at + ": field \"" + (wheat ? "wheatCropStatus" : "cornCropStatus") + "\": a harvester works only a Riped field"};
    }
    // Checked in both directions: a twin script needs the second field to hide, and any other
    // script would leave that field showing.
    const bool hasTwin = fieldIn(L, "wheat1") != nullptr;
    if (shape.twin && !hasTwin)
        throw Bad{at + ": field \"type\": " + d.type + " hides the full twin of its field; the level has no field in slot \"wheat1\""};
    if (!shape.twin && hasTwin)
        throw Bad{at + ": field \"type\": " + d.type + " has no twin field; the level's field in slot \"wheat1\" would stay on"};
    // Spots the steps wait on must be target spots, reached with what the vehicle will be.
    for (size_t i = 0; i < d.activities.size() && i < 32; ++i) {
        // One bit per entry of "activities". An entry whose bit is clear may name any known
        // object; one whose bit is set must name a target.
        if (!(shape.targetSpots >> i & 1u)) continue;
        const TargetData* spot = nullptr;
        for (auto& t : L.targets)
            if (t.name == d.activities[i]) spot = &t;
        // A marker or a vehicle name passes knownObject() and gets this far, but has no
        // machineType to wait for, so it is refused here.
        if (!spot)
            throw Bad{at + ": field \"activities\": entry " + std::to_string(i) + " (\"" + d.activities[i] +
                      "\") must be a target spot"};
        if (shape.spotMachine && spot->machineType != *shape.spotMachine)
            throw Bad{at + ": field \"activities\": entry " + std::to_string(i) + " (\"" + spot->name + "\") waits for " +
                      MachineTypeName(spot->machineType) + ", but the steps bring the " +
                      MachineTypeName(*shape.spotMachine)};
        // Applies to vehicle 0 alone, since a harvester brings no implement. The first checked
        // slot's starting state decides which implement the spot has to expect.
        if (shape.vehicle && d.checkVehicle == 0 && !starts.empty() && spot->machineType != ImplementWorking(starts[0]))
            throw Bad{at + ": field \"activities\": the spot \"" + spot->name + "\" waits for " +
                      MachineTypeName(spot->machineType) + ", but the field asks for " + MachineTypeName(ImplementWorking(starts[0]))};
    }
}

// Needs L's farm, fields, zones, activities and targets to be filled already, because the script's
// names and slots are looked up in them. The checks go from the script's own values to counts,
// then to names, and end with winnable().
ScriptData script(const J& s, const LevelInfo& L, const std::string& at) {
    ScriptData d;
    d.type = str(s, "type", at);
    const LevelScriptType* type = FindLevelScriptType(d.type);
    if (!type) throw Bad{at + ": field \"type\": \"" + d.type + "\" is not a level script of this game"};
    const LevelScriptShape* shape = &type->shape;
    // A type that takes no machine skips this, so a "machineType" in its script is not read and
    // the default of ScriptData stays.
    if (shape->machine) d.machineType = machine(s, "machineType", at);
    d.checkWheat = flag(s, "checkWheat", at, false);
    d.checkCorn = flag(s, "checkCorn", at, false);
    d.wheatCropStatus = s.contains("wheatCropStatus") ? crop(s, "wheatCropStatus", at) : CropStatus::Riped;
    d.cornCropStatus = s.contains("cornCropStatus") ? crop(s, "cornCropStatus", at) : CropStatus::Riped;
    d.objectives = integer(s, "objectives", at);
    d.texts = texts(s, "texts", at);
    d.activities = texts(s, "activities", at);
    if (s.contains("toolCollider")) d.toolCollider = str(s, "toolCollider", at);
    if (shape->spawn) {
        const J& sp = need(s, "spawn", at);
        d.spawn = vec2(sp, "at", at + ": spawn");
        d.spawnYaw = sp.contains("yaw") ? num(sp, "yaw", at + ": spawn") : 0.0f;
        d.hasSpawn = true;
    }
    // What the script's steps reach into must be there.
    if (d.objectives < shape->steps)
        throw Bad{at + ": field \"objectives\": " + d.type + " has " + std::to_string(shape->steps) + " steps, found " +
                  std::to_string(d.objectives)};
    const bool bothSlots = d.checkWheat && d.checkCorn;
    // A type that posts a text per slot needs one more when both slots are checked: 3 texts become
    // 4. Extra texts beyond the need are accepted.
    const size_t textsNeeded = bothSlots && shape->textPerSlot ? shape->texts + 1 : shape->texts;
    if (d.texts.size() < textsNeeded)
        throw Bad{at + ": field \"texts\": the steps post " + std::to_string(textsNeeded) + " texts, found " +
                  std::to_string(d.texts.size())};
    if (d.activities.size() < shape->activities)
        throw Bad{at + ": field \"activities\": the steps use " + std::to_string(shape->activities) + ", found " +
                  std::to_string(d.activities.size())};
    // The count above is a minimum, but every entry listed must exist in the level, including
    // those beyond what the steps use.
    for (auto& a : d.activities)
        if (!knownObject(L, a)) throw Bad{at + ": field \"activities\": no activity or target named \"" + a + "\" in the level"};
    auto hasField = [&](const char* slot) {
        for (auto& f : L.fields)
            if (f.slot == slot) return true;
        return false;
    };
    // Some types use the wheat slot whether or not checkWheat is set, so they need the field too.
    const bool wheatPrepared = d.checkWheat || shape->wheatSlot;
    if (wheatPrepared && !hasField("wheat")) throw Bad{at + ": field \"checkWheat\": the script uses the wheat slot, but the level has no wheat-slot field"};
    if (d.checkCorn && !hasField("corn")) throw Bad{at + ": field \"checkCorn\": set, but the level has no corn-slot field"};
    if (!d.toolCollider.empty()) {
        bool found = false;
        for (auto& z : L.zones) found = found || z.name == d.toolCollider;
        if (!found) throw Bad{at + ": field \"toolCollider\": no zone named \"" + d.toolCollider + "\" in the level"};
    }
    // Comes last because it relies on the checks above: the objectives cover the steps, the names
    // exist and the checked slots have fields.
    winnable(s, *shape, L, d, at);
    return d;
}

// One level's data at `at`; `idx` is its campaign index, or -1 for the practice farm.
LevelInfo parseLevel(const J& e, const std::string& at, int idx, const RouteTable& routes, const YardLayout& yard) {
    // The parts are read in an order the checks depend on: the yard before the route check, and
    // all the lists before the script that names their entries.
    LevelInfo L;
    L.index = idx;
    L.timeLimit = checked::Number(e, "timeLimit", at, 0.0, 3600.0);
    // The range above includes 0, which would give a level with no time at all, so it is refused
    // separately.
    if (!(L.timeLimit > 0.0f)) throw Bad{at + ": field \"timeLimit\": must be above 0"};
    L.farm = str(e, "farm", at);
    if (idx >= 0) {
        // The campaign changes farm after level 10: index 10 must say "corn" and index 11 "wheat".
        // The practice farm, at -1, may use either.
        const std::string want = idx <= 10 ? "corn" : "wheat";
        if (L.farm != want) throw Bad{at + ": field \"farm\": level " + std::to_string(idx) + " is on the " + want + " farm"};
    } else if (L.farm != "corn" && L.farm != "wheat") {
        throw Bad{at + ": field \"farm\": expected \"corn\" or \"wheat\""};
    }
    {
        const J& fields = checked::Array(e, "fields", at, kMaxFields);
        for (size_t f = 0; f < fields.size(); ++f) {
            const std::string fat = at + ": fields[" + std::to_string(f) + "]";
            const J& fe = fields[f];
            FieldData fd;
            fd.slot = str(fe, "slot", fat);
            if (fd.slot != "wheat" && fd.slot != "corn" && fd.slot != "wheat1" && fd.slot != "none")
                throw Bad{fat + ": field \"slot\": expected \"wheat\", \"corn\", \"wheat1\" or \"none\""};
            fd.name = str(fe, "name", fat);
            fd.center = vec2(fe, "center", fat);
            fd.yaw = fe.contains("yaw") ? checked::Number(fe, "yaw", fat, -720.0, 720.0) : 0.0f;
            fd.columns = integer(fe, "columns", fat, 1, kMaxPatches);
            fd.rows = integer(fe, "rows", fat, 1, kMaxPatches);
            // Either side alone may reach 400, so the product needs its own check: 20 x 20 = 400
            // passes, 21 x 20 = 420 is refused.
            if (static_cast<long long>(fd.columns) * fd.rows > kMaxPatches)
                throw Bad{fat + ": field \"columns\": a field has 1 to " + std::to_string(kMaxPatches) +
                          " patches (columns x rows)"};
            fd.state = crop(fe, "state", fat);
            fd.onStart = flag(fe, "onStart", fat, true);
            if (checked::Has(fe, "sign")) {
                const std::string sat = fat + ": sign";
                const J& sign = fe["sign"];
                checked::Object(sign, sat);
                fd.hasSign = true;
                fd.signAt = vec2(sign, "at", sat);
                fd.signYaw = sign.contains("yaw") ? checked::Number(sign, "yaw", sat, -720.0, 720.0) : 0.0f;
            }
            L.fields.push_back(fd);
        }
    }
    if (e.contains("tractorStart")) {
        const J& ts = e["tractorStart"];
        L.tractorStart = vec2(ts, "at", at + ": tractorStart");
        L.tractorStartYaw = ts.contains("yaw") ? num(ts, "yaw", at + ": tractorStart") : 0.0f;
        L.hasTractorStart = true;
    }
    // A level's yard lists just its changes over the shared one. The check below then pins points
    // near the level's tractor route: if a route point lies 0.5 m from a shared point, moving that
    // implement is refused. Listing it at its shared place, or changing its yaw alone, still
    // passes, because the distance moved is 0.
    L.yard = e.contains("yard") ? yardLayout(e["yard"], at + ": yard", yard, false) : yard;
    // The level's route that starts at its implement's point finds it there: that point stays.
    if (const int group = PathSystem::TractorGroupFor(idx); group >= 0 && group < static_cast<int>(routes.tractor.size()))
        for (const Vec2& p : routes.tractor[static_cast<size_t>(group)].points)
            for (size_t t = 0; t < yard.size(); ++t)
                if (glm::distance(p, yard[t].at) < 1.0f && glm::distance(L.yard[t].at, yard[t].at) > 0.0f)
                    throw Bad{at + ": yard." + kMachine[t + 2] + ": the level's route starts at this point in the yard; it stays"};
    {
        const J& zones = checked::Array(e, "zones", at, kMaxZones);
        for (size_t z = 0; z < zones.size(); ++z) {
            const std::string zat = at + ": zones[" + std::to_string(z) + "]";
            const J& ze = zones[z];
            // Filled by position, so this order must follow the members of ZoneData. Swapping
            // center and size there would still compile, as both are Vec3.
            ZoneData zd{str(ze, "name", zat), str(ze, "tag", zat), vec3(ze, "center", zat),
                        checked::Vector3(ze, "size", zat, 1000.0f), flag(ze, "on", zat, false)};
            // A zone of no size can never be entered, and its step never met.
            if (!(zd.size.x > 0 && zd.size.y > 0 && zd.size.z > 0))
                throw Bad{zat + ": field \"size\": every side must be above 0"};
            L.zones.push_back(std::move(zd));
        }
    }
    {
        const J& activities = checked::Array(e, "activities", at, kMaxActivities);
        for (size_t a = 0; a < activities.size(); ++a) {
            const std::string aat = at + ": activities[" + std::to_string(a) + "]";
            const J& ae = activities[a];
            L.activities.push_back({str(ae, "name", aat), str(ae, "kind", aat), vec2(ae, "at", aat)});
        }
    }
    {
        const J& targets = checked::Array(e, "targets", at, kMaxTargets);
        for (size_t t = 0; t < targets.size(); ++t) {
            const std::string tat = at + ": targets[" + std::to_string(t) + "]";
            const J& te = targets[t];
            TargetData td;
            td.name = str(te, "name", tat);
            td.at = vec2(te, "at", tat);
            // Required for each target, and limited to implements by machine(), so a target cannot
            // wait for a harvester or a bare tractor.
            td.machineType = machine(te, "machineType", tat);
            // A list in the file replaces the default tag "Tractor" and does not add to it.
            if (te.contains("tags")) td.tags = checked::Texts(te, "tags", tat, kMaxTags, 64);
            td.hasDirection = flag(te, "hasDirection", tat, true);
            L.targets.push_back(std::move(td));
        }
    }
    // A script that is there but null would leave a level that never ends.
    if (e.contains("script") && e["script"].is_null())
        throw Bad{at + ": field \"script\": null; give the level script or leave the field out"};
    // Without the field the level is accepted and its script stays empty; Parse asks for one just
    // for the practice farm.
    if (e.contains("script")) {
        L.script = script(e["script"], L, at + ": script");
        // A level whose script leads the tractor along a route needs that route.
        const int group = PathSystem::TractorGroupFor(idx);
        // The lookup cannot give null here, as script() has already refused unknown types. A
        // negative group means there is no route to ask for; group 3 needs at least 4 tractor
        // groups.
        if (FindLevelScriptType(L.script->type)->shape.routes && group >= 0 && group >= static_cast<int>(routes.tractor.size()))
            throw Bad{at + ": routes: the tractor's route group " + std::to_string(group) + " is missing"};
    }
    return L;
}

}  // namespace

// No range check: the value must be one of the 7 entries. The text is a literal, so callers may
// keep the pointer.
const char* CropStatusName(CropStatus s) { return kCrop[static_cast<int>(s)]; }
const char* MachineTypeName(MachineType t) { return kMachine[static_cast<int>(t)]; }

std::filesystem::path LevelData::DefaultPath() { return GameDataFile(kAsset); }

// Goes through the asset reader and not through DefaultPath(), and names the source in errors by
// what Assets::Where reports.
bool LevelData::LoadDefault(std::string* error) {
    std::string text;
    if (!Assets::ReadText(kAsset, &text, error)) return false;
    return Parse(text, Assets::Where(kAsset), error);
}

bool LevelData::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!ReadWholeFile(file, &text, error)) return false;
    return Parse(text, file.string(), error);
}

// `source` serves to label errors and is not opened. `error` may be null when the caller wants
// just the result.
bool LevelData::Parse(const std::string& text, const std::string& source, std::string* error) {
    std::string why;
    std::optional<J> parsed = ParseStrictJson(text, &why);
    if (!parsed) {
        if (error) *error = source + ": " + why;
        return false;
    }
    const J& j = *parsed;
    try {
        if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array())
            throw Bad{"expected an object with a \"levels\" array"};
        // "routes" may be left out, which gives empty tables; a level whose script needs a tractor
        // group then fails in parseLevel.
        RouteTable routes;
        if (j.contains("routes")) {
            checked::Object(j["routes"], "routes");
            routes.tractor = routeGroups(j["routes"], "tractor", "routes");
            routes.wheatHarvester = routeGroups(j["routes"], "wheatHarvester", "routes", true);
            routes.cornHarvester = routeGroups(j["routes"], "cornHarvester", "routes");
        }
        const YardLayout yard = yardLayout(need(j, "yard", "levels.json"), "yard", YardLayout{}, true);
        const J& arr = j["levels"];
        // The exact count, the index range and the refusal of duplicates together prove that each
        // of the 22 places in `out` is filled once. The number in the message is written out and
        // must follow kLevels.
        if (arr.size() != kLevels) throw Bad{"levels: expected 22 levels, found " + std::to_string(arr.size())};
        std::vector<LevelInfo> out(kLevels);
        std::vector<bool> seen(kLevels, false);
        for (size_t k = 0; k < arr.size(); ++k) {
            const J& e = arr[k];
            const std::string at0 = "levels[" + std::to_string(k) + "]";
            if (!e.is_object()) throw Bad{at0 + ": expected an object"};
            // Until the index is known, errors name the position in the array; after that they
            // name the level. The result is stored by index, so the file may list levels in any
            // order.
            const int idx = integer(e, "index", at0, 0, kLevels - 1);
            const std::string at = "level " + std::to_string(idx);
            if (seen[static_cast<size_t>(idx)]) throw Bad{at + ": field \"index\": listed twice"};
            seen[static_cast<size_t>(idx)] = true;
            out[static_cast<size_t>(idx)] = parseLevel(e, at, idx, routes, yard);
        }
        // The practice farm: a level of its own outside the campaign, with a script that never ends it.
        if (!j.contains("practice")) throw Bad{"practice: missing (the practice farm's level)"};
        // Index -1 marks it as outside the campaign and lifts the rule that ties the farm to the
        // index; the other level checks apply in full.
        LevelInfo practice = parseLevel(j["practice"], "practice", -1, routes, yard);
        if (!practice.script) throw Bad{"practice: field \"script\": the practice farm needs its level script"};
        // Nothing may be stored before this point, or a fault found later would leave old and new
        // data mixed. Replacing the levels ends the life of pointers handed out earlier by
        // level().
        store().levels = std::move(out);
        store().practice = std::move(practice);
        store().routes = std::move(routes);
        store().yard = yard;
        store().loaded = true;
        return true;
    } catch (const Bad& b) {
        if (error) *error = source + ": " + b.what;
        return false;
    } catch (const J::exception& e) {  // a conversion the checks above let through
        if (error) *error = source + ": " + JsonErrorText(e);
        return false;
    }
}

// Stays true when a later load fails, since the data of the earlier one is still in place.
bool LevelData::loaded() { return store().loaded; }
const std::vector<LevelInfo>& LevelData::levels() { return store().levels; }
const RouteTable& LevelData::routes() { return store().routes; }
const YardLayout& LevelData::yard() { return store().yard; }
// Before the first successful load this is a default LevelInfo, whose index is 0 and not -1.
const LevelInfo& LevelData::practice() { return store().practice; }
// Gives null for an index outside the campaign, and for every index before the first load, as the
// list is then empty. The practice farm's -1 gives null too; use practice() for it.
const LevelInfo* LevelData::level(int index) {
    if (index < 0 || index >= static_cast<int>(store().levels.size())) return nullptr;
    return &store().levels[static_cast<size_t>(index)];
}

}  // namespace hm::content
