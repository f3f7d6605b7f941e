/*
 * Reads the level list and the vehicle routes from JSON text and checks them before the game may
 * use them. Load hands the file's text to Parse, which builds everything in locals through small
 * typed readers; the first failed check throws a Bad whose text names the place, and Parse turns
 * it into the caller's error message. Only a text that passes as a whole replaces the shared
 * store, which the accessors at the end read. Each level's fields, zones, activities and targets
 * are read before its script, because the script is checked against them.
 */
#include "content/LevelData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/LevelScriptTable.h"
#include "guidance/PathSystem.h"

namespace hm::content {

namespace {

// The one set of levels and routes behind the static accessors. `loaded` turns true with the first
// text that passes and stays true when a later one is refused, since the earlier data is still in
// place.
struct Store {
    std::vector<LevelInfo> levels;
    RouteTable routes;
    bool loaded = false;
};
Store& store() {
    static Store s;
    return s;
}

// Order and spelling both matter: crop() turns a position into a CropStatus and CropStatusName
// goes the other way, and the level file must hold these exact texts, "Waterd" included. A new
// state must go in at its enum value, and the count of 7 in crop() must follow.
const char* kCrop[] = {"Plained", "Plowed", "SowedSeeds", "Waterd", "Pesticide_Sprayed", "Riped", "Cultivated"};
const char* kMachine[] = {"Harvestor_Wheat", "Harvestor_Corn", "Watering_Machine", "Spraying_Machine", "Plowing_Machine",
                          "Plaining_Machine", "Seeding_Machine", "Trolly", "Tractor"};

// A failed check: the message already names the place.
struct Bad {
    // Parse puts the source in front of this before handing it to the caller, so a check writes
    // only the place inside the document, such as "level 4: fields[0]".
    std::string what;
};

using J = nlohmann::json;

// The presence test comes first because the const operator[] of nlohmann::json may not be used
// with a key that isn't there. The result refers into the parsed document and is good only while
// that document lives, which in Parse is the whole run of checks.
const J& need(const J& o, const char* key, const std::string& at) {
    if (!o.is_object() || !o.contains(key)) throw Bad{at + ": field \"" + key + "\": missing"};
    return o[key];
}
std::string str(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    if (!v.is_string()) throw Bad{at + ": field \"" + key + "\": expected a text"};
    return v.get<std::string>();
}
float num(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw Bad{at + ": field \"" + key + "\": expected a number"};
    return v.get<float>();
}
// Strict about how the number is written: 10 passes, while 10.0 is stored by the library as a
// floating-point value and is refused.
int integer(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    if (!v.is_number_integer()) throw Bad{at + ": field \"" + key + "\": expected a whole number"};
    return v.get<int>();
}
// The default stands in only for an absent key. A key that is there with another kind of value,
// null included, is an error rather than the default.
bool flag(const J& o, const char* key, const std::string& at, bool dflt) {
    if (!o.contains(key)) return dflt;
    if (!o[key].is_boolean()) throw Bad{at + ": field \"" + key + "\": expected true or false"};
    return o[key].get<bool>();
}
Vec2 vec2(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw Bad{at + ": field \"" + key + "\": expected [x, z]"};
    return {v[0].get<float>(), v[1].get<float>()};
}
Vec3 vec3(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw Bad{at + ": field \"" + key + "\": expected [x, y, z]"};
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
CropStatus crop(const J& o, const char* key, const std::string& at) {
    const std::string s = str(o, key, at);
    for (int i = 0; i < 7; ++i)
        if (s == kCrop[i]) return static_cast<CropStatus>(i);
    throw Bad{at + ": field \"" + key + "\": \"" + s + "\" is not a crop state"};
}
// Takes either the number or the name, so 4 and "Plowing_Machine" give the same type. A name that
// matches nothing, or a value of another kind, leaves -1 and fails the range check below along
// with the real types outside it: "Harvestor_Corn" is 1 and "Tractor" is 8, so both are refused,
// while "Trolly" is 7 and passes.
MachineType machine(const J& o, const char* key, const std::string& at) {
    const J& v = need(o, key, at);
    int value = -1;
    if (v.is_number_integer()) value = v.get<int>();
    if (v.is_string())
        for (int i = 0; i < 9; ++i)
            if (v.get<std::string>() == kMachine[i]) value = i;
    if (value < 2 || value > 7)
        throw Bad{at + ": field \"" + key + "\": " + v.dump() + " is not an implement (machine types 2 to 7)"};
    return static_cast<MachineType>(value);
}
// An absent key gives an empty list, not an error; for a script's texts and activities, script()
// then decides whether the list is long enough for its type.
std::vector<std::string> texts(const J& o, const char* key, const std::string& at) {
    std::vector<std::string> out;
    if (!o.contains(key)) return out;
    if (!o[key].is_array()) throw Bad{at + ": field \"" + key + "\": expected a list of texts"};
    for (auto& e : o[key]) {
        if (!e.is_string()) throw Bad{at + ": field \"" + key + "\": expected a list of texts"};
        out.push_back(e.get<std::string>());
    }
    return out;
}

// The order of the groups is kept because a group is picked by its position, as Parse does when it
// checks a level's tractor route. An absent key gives no groups, but a group that is listed must
// have at least one point.
std::vector<RouteGroup> routeGroups(const J& routes, const char* key, const std::string& at) {
    std::vector<RouteGroup> out;
    if (!routes.contains(key)) return out;
    const J& arr = routes[key];
    if (!arr.is_array()) throw Bad{at + ": field \"" + key + "\": expected a list of groups"};
    for (size_t g = 0; g < arr.size(); ++g) {
        const std::string gat = at + "." + key + "[" + std::to_string(g) + "]";
        const J& pts = need(arr[g], "points", gat);
        if (!pts.is_array() || pts.empty()) throw Bad{gat + ": field \"points\": expected at least one [x, z]"};
        RouteGroup rg;
        for (auto& p : pts) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                throw Bad{gat + ": field \"points\": expected [x, z] pairs"};
            rg.points.push_back({p[0].get<float>(), p[1].get<float>()});
        }
        out.push_back(std::move(rg));
    }
    return out;
}

// Objects a script can name: the level's activities, targets and zones, and the vehicles.
bool knownObject(const LevelInfo& L, const std::string& n) {
    if (n == "@tractor" || n == "@wheatHarvester" || n == "@cornHarvester") return true;
    for (auto& a : L.activities)
        if (a.name == n) return true;
    for (auto& t : L.targets)
        if (t.name == n) return true;
    return false;
}

// Reads one script and checks it against its type's shape and against the level around it, so L
// must already hold its fields, zones, activities and targets. A name the script uses but the
// level lacks is refused here, at load, with the place in the message.
ScriptData script(const J& s, const LevelInfo& L, const std::string& at) {
    ScriptData d;
    d.type = str(s, "type", at);
    const LevelScriptType* type = FindLevelScriptType(d.type);
    if (!type) throw Bad{at + ": field \"type\": \"" + d.type + "\" is not a level script of this game"};
    const LevelScriptShape* shape = &type->shape;
    if (shape->machine) d.machineType = machine(s, "machineType", at);
    d.checkWheat = flag(s, "checkWheat", at, false);
    d.checkCorn = flag(s, "checkCorn", at, false);
    // A crop state left out means Riped, for either slot, and is not reported.
    d.wheatCropStatus = s.contains("wheatCropStatus") ? crop(s, "wheatCropStatus", at) : CropStatus::Riped;
    d.cornCropStatus = s.contains("cornCropStatus") ? crop(s, "cornCropStatus", at) : CropStatus::Riped;
    d.objectives = integer(s, "objectives", at);
    d.texts = texts(s, "texts", at);
    d.activities = texts(s, "activities", at);
    // Left out, the name stays empty and the zone check further down is passed over.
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
    // A type that posts a text for each slot needs one more when both slots are on: with
    // shape->texts at 3, a script that checks wheat and corn must bring 4, and one that checks
    // only wheat still needs 3.
    const size_t textsNeeded = bothSlots && shape->textPerSlot ? shape->texts + 1 : shape->texts;
    if (d.texts.size() < textsNeeded)
        throw Bad{at + ": field \"texts\": the steps post " + std::to_string(textsNeeded) + " texts, found " +
                  std::to_string(d.texts.size())};
    if (d.activities.size() < shape->activities)
        throw Bad{at + ": field \"activities\": the steps use " + std::to_string(shape->activities) + ", found " +
                  std::to_string(d.activities.size())};
    for (auto& a : d.activities)
        if (!knownObject(L, a)) throw Bad{at + ": field \"activities\": no activity or target named \"" + a + "\" in the level"};
    auto hasField = [&](const char* slot) {
        for (auto& f : L.fields)
            if (f.slot == slot) return true;
        return false;
    };
    // Some types work the wheat slot whatever the flag says, so the field is required for them
    // too, and the message names checkWheat even when that flag is off.
    const bool wheatPrepared = d.checkWheat || shape->wheatSlot;
    if (wheatPrepared && !hasField("wheat")) throw Bad{at + ": field \"checkWheat\": the script uses the wheat slot, but the level has no wheat-slot field"};
    if (d.checkCorn && !hasField("corn")) throw Bad{at + ": field \"checkCorn\": set, but the level has no corn-slot field"};
    if (!d.toolCollider.empty()) {
        bool found = false;
        for (auto& z : L.zones) found = found || z.name == d.toolCollider;
        if (!found) throw Bad{at + ": field \"toolCollider\": no zone named \"" + d.toolCollider + "\" in the level"};
    }
    return d;
}

}  // namespace

// The inverse of crop(): the name returned is the text the level file uses for that state.
const char* CropStatusName(CropStatus s) { return kCrop[static_cast<int>(s)]; }
const char* MachineTypeName(MachineType t) { return kMachine[static_cast<int>(t)]; }

std::filesystem::path LevelData::DefaultPath() { return std::filesystem::path(HM_DATA_DIR) / "levels.json"; }

// The path goes along as the source, so messages from Parse begin with the file's name. `error`
// may be null when the caller wants only the result.
bool LevelData::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = file.string() + ": cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file.string(), error);
}

bool LevelData::Parse(const std::string& text, const std::string& source, std::string* error) {
    J j;
    try {
        j = J::parse(text);
    } catch (const J::parse_error& e) {
        if (error) *error = source + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    // Nothing below touches the store until the last check has passed, so a refused text leaves
    // the levels and routes loaded before it as they were.
    try {
        if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array())
            throw Bad{"expected an object with a \"levels\" array"};
        RouteTable routes;
        // Read ahead of the levels because the check at the end of each level needs the number of
        // tractor groups. Without "routes" all three lists stay empty, which is an error only once
        // a level's script needs one.
        if (j.contains("routes")) {
            routes.tractor = routeGroups(j["routes"], "tractor", "routes");
            routes.wheatHarvester = routeGroups(j["routes"], "wheatHarvester", "routes");
            routes.cornHarvester = routeGroups(j["routes"], "cornHarvester", "routes");
        }
        const J& arr = j["levels"];
        // An exact count, every index in range and no index twice together mean that each slot of
        // `out` gets filled, so no level is left blank in the store.
        if (arr.size() != kLevels) throw Bad{"levels: expected 22 levels, found " + std::to_string(arr.size())};
        std::vector<LevelInfo> out(kLevels);
        std::vector<bool> seen(kLevels, false);
        for (size_t k = 0; k < arr.size(); ++k) {
            const J& e = arr[k];
            const std::string at0 = "levels[" + std::to_string(k) + "]";
            if (!e.is_object()) throw Bad{at0 + ": expected an object"};
            const int idx = integer(e, "index", at0);
            if (idx < 0 || idx >= kLevels) throw Bad{at0 + ": field \"index\": " + std::to_string(idx) + " is not 0 to 21"};
            // From here on messages name the level by its own index rather than its position in
            // the array, as the two may differ.
            const std::string at = "level " + std::to_string(idx);
            if (seen[static_cast<size_t>(idx)]) throw Bad{at + ": field \"index\": listed twice"};
            seen[static_cast<size_t>(idx)] = true;
            LevelInfo L;
            L.index = idx;
            L.timeLimit = num(e, "timeLimit", at);
            if (!(L.timeLimit > 0.0f)) throw Bad{at + ": field \"timeLimit\": must be above 0"};
            L.farm = str(e, "farm", at);
            // The farm follows from the index and the file must agree: levels 0 to 10 are corn and
            // 11 to 21 are wheat, so level 10 marked "wheat" is refused.
            const std::string want = idx <= 10 ? "corn" : "wheat";
            if (L.farm != want) throw Bad{at + ": field \"farm\": level " + std::to_string(idx) + " is on the " + want + " farm"};
            if (e.contains("fields")) {
                for (size_t f = 0; f < e["fields"].size(); ++f) {
                    const std::string fat = at + ": fields[" + std::to_string(f) + "]";
                    const J& fe = e["fields"][f];
                    FieldData fd;
                    fd.slot = str(fe, "slot", fat);
                    if (fd.slot != "wheat" && fd.slot != "corn") throw Bad{fat + ": field \"slot\": expected \"wheat\" or \"corn\""};
                    fd.name = str(fe, "name", fat);
                    fd.center = vec2(fe, "center", fat);
                    fd.yaw = fe.contains("yaw") ? num(fe, "yaw", fat) : 0.0f;
                    fd.columns = integer(fe, "columns", fat);
                    fd.rows = integer(fe, "rows", fat);
                    if (fd.columns < 1 || fd.rows < 1 || fd.columns * fd.rows > 400)
                        throw Bad{fat + ": field \"columns\": a field has 1 to 400 patches"};
                    fd.state = crop(fe, "state", fat);
                    fd.onStart = flag(fe, "onStart", fat, true);
                    L.fields.push_back(fd);
                }
            }
            if (e.contains("zones"))
                for (size_t z = 0; z < e["zones"].size(); ++z) {
                    const std::string zat = at + ": zones[" + std::to_string(z) + "]";
                    const J& ze = e["zones"][z];
                    L.zones.push_back({str(ze, "name", zat), str(ze, "tag", zat), vec3(ze, "center", zat), vec3(ze, "size", zat),
                                       flag(ze, "on", zat, false)});
                }
            if (e.contains("activities"))
                for (size_t a = 0; a < e["activities"].size(); ++a) {
                    const std::string aat = at + ": activities[" + std::to_string(a) + "]";
                    const J& ae = e["activities"][a];
                    L.activities.push_back({str(ae, "name", aat), str(ae, "kind", aat), vec2(ae, "at", aat)});
                }
            if (e.contains("targets"))
                for (size_t t = 0; t < e["targets"].size(); ++t) {
                    const std::string tat = at + ": targets[" + std::to_string(t) + "]";
                    const J& te = e["targets"][t];
                    TargetData td;
                    td.name = str(te, "name", tat);
                    td.at = vec2(te, "at", tat);
                    td.machineType = machine(te, "machineType", tat);
                    if (te.contains("tags")) td.tags = texts(te, "tags", tat);
                    td.hasDirection = flag(te, "hasDirection", tat, true);
                    L.targets.push_back(std::move(td));
                }
            // A null script counts the same as none, and such a level skips the route check as
            // well.
            if (e.contains("script") && !e["script"].is_null()) {
                L.script = script(e["script"], L, at + ": script");
                // A level whose script leads the tractor along a route needs that route.
                const int group = PathSystem::TractorGroupFor(idx);
                // The type is known to exist, since script() has already refused any other. A
                // negative group means no route is needed; otherwise it is a position in the list,
                // so with 3 tractor groups, 2 passes and 3 is missing.
                if (FindLevelScriptType(L.script->type)->shape.routes && group >= 0 && group >= static_cast<int>(routes.tractor.size()))
                    throw Bad{at + ": routes: the tractor's route group " + std::to_string(group) + " is missing"};
            }
            // Filed under its index, so the levels may stand in any order in the file.
            out[static_cast<size_t>(idx)] = std::move(L);
        }
        store().levels = std::move(out);
        store().routes = std::move(routes);
        store().loaded = true;
        return true;
    } catch (const Bad& b) {
        if (error) *error = source + ": " + b.what;
        return false;
    }
}

bool LevelData::loaded() { return store().loaded; }
const std::vector<LevelInfo>& LevelData::levels() { return store().levels; }
const RouteTable& LevelData::routes() { return store().routes; }
// Null for an index out of range, and for every index before the first load. The pointer leads
// into the stored list, so don't keep it across another Load or Parse: one that succeeds replaces
// the list.
const LevelInfo* LevelData::level(int index) {
    if (index < 0 || index >= static_cast<int>(store().levels.size())) return nullptr;
    return &store().levels[static_cast<size_t>(index)];
}

}  // namespace hm::content
