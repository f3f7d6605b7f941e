/*
 * Turns vehicle JSON into one process-wide table of tunings, looked up by name. The text goes
 * through ParseStrictJson, then readVehicle pulls the fields through a Reader, which checks types
 * and ranges, keeps the first fault with its path and lets reading go on with fallback values.
 * Parse builds the new map aside and moves it into the table only if the Reader stayed ok, so a
 * rejected file changes nothing. Find loads the default asset on first use unless an earlier
 * successful Parse has filled the table. Checks that compare fields run only while no fault is
 * recorded, because fallback values would mislead them.
 */
#include "platform/physics/VehicleTuning.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <spdlog/spdlog.h>

#include "platform/base/FileRead.h"
#include "platform/base/GameData.h"
#include "platform/files/Assets.h"
#include "platform/base/StrictJson.h"

namespace hm {

namespace {
using nlohmann::json;

struct Table {
    // True once a load has succeeded or the default has been tried, so it can be true while
    // vehicles is empty.
    bool loaded = false;
    // The transparent comparison lets Find search with a string_view without building a string.
    std::map<std::string, VehicleTuning, std::less<>> vehicles;
};
// Built on the first call, so it is ready even if another file's static initialiser asks for a
// vehicle.
Table& table() {
    static Table t;
    return t;
}

// Reads fields with the path of each one, and keeps the first fault.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}
    // The message doubles as the state: fail() always writes some text, so empty means no fault so
    // far.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Later faults are dropped because they may only follow from the fallback value the first one
    // left behind.
    void fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = source_ + ": " + path + ": " + what;
    }
    bool object(const json& j, const std::string& path) {
        if (j.is_object()) return true;
        fail(path, "must be an object");
        return false;
    }
    // Makes an unknown key a fault, so a misspelt optional field such as "tapshare" is reported
    // instead of quietly leaving the default in force. A value that is not an object is passed
    // over here, since object() has reported it.
    void only(const json& j, const std::string& path, std::initializer_list<const char*> keys) {
        if (!j.is_object()) return;
        std::set<std::string> allowed(keys.begin(), keys.end());
        for (auto& [k, v] : j.items())
            if (!allowed.count(k)) fail(path + "." + k, "unknown field");
    }
    // Fetching through here makes a field required; optional ones are tested with contains()
    // first. The pointer leads into the parsed document and lives no longer than it.
    const json* field(const json& j, const std::string& path, const char* key) {
        if (!j.is_object()) return nullptr;
        auto it = j.find(key);
        if (it == j.end()) {
            fail(path + "." + key, "missing");
            return nullptr;
        }
        return &*it;
    }
    // After a fault it returns min, so callers can go on without testing; the fault alone is
    // enough to reject the file.
    float number(const json& j, const std::string& path, const char* key, float min, float max) {
        const json* v = field(j, path, key);
        if (!v) return min;
        if (!v->is_number()) {
            fail(path + "." + key, "must be a number");
            return min;
        }
        // Compared before narrowing to float, so 1e300 is reported as out of range with its real
        // value.
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < min || d > max) {
            std::ostringstream s;
            s << "must be between " << min << " and " << max << " (is " << d << ")";
            fail(path + "." + key, s.str());
            return min;
        }
        return static_cast<float>(d);
    }
    // number() lets 0 through as its lower bound, so 0 is refused here. Testing the narrowed float
    // also catches a value like 1e-60, which becomes 0. ok() comes first because the fallback
    // after a fault is 0 as well.
    float positive(const json& j, const std::string& path, const char* key, float max) {
        const float v = number(j, path, key, 0.0f, max);
        if (ok() && v <= 0.0f) fail(path + "." + key, "must be above 0");
        return v;
    }
    bool boolean(const json& j, const std::string& path, const char* key) {
        const json* v = field(j, path, key);
        if (!v) return false;
        if (!v->is_boolean()) fail(path + "." + key, "must be true or false");
        // The type is tested again before get<bool>(), which would throw on a number or a string.
        return v->is_boolean() && v->get<bool>();
    }
    Vec3 vec3(const json& j, const std::string& path, const char* key, float limit) {
        const json* v = field(j, path, key);
        if (!v) return Vec3(0.0f);
        // The array and size tests must come before the indexing, which needs three elements to
        // exist.
        if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
            !(*v)[2].is_number()) {
            fail(path + "." + key, "must be an array of 3 numbers");
            return Vec3(0.0f);
        }
        // Checked as doubles: a finite double past the float range must not become inf.
        Vec3 out(0.0f);
        for (int i = 0; i < 3; ++i) {
            const double d = (*v)[static_cast<size_t>(i)].get<double>();
            if (!std::isfinite(d) || std::abs(d) > limit) {
                fail(path + "." + key, "values must lie within ±" + std::to_string(static_cast<int>(limit)));
                return Vec3(0.0f);
            }
            out[i] = static_cast<float>(d);
        }
        return out;
    }

private:
    std::string source_;
    std::string error_;
};

// Speeds are stored in m/s: a topSpeedKmh of 36 becomes 10. A value that is not an object gives
// the default gear, with the fault recorded.
GearTuning readGear(Reader& r, const json& j, const std::string& path) {
    GearTuning g;
    if (!r.object(j, path)) return g;
    r.only(j, path, {"topSpeedKmh", "force"});
    g.topSpeed = r.positive(j, path, "topSpeedKmh", 200.0f) / 3.6f;
    g.force = r.positive(j, path, "force", 1e7f);
    return g;
}

// Always returns a tuning, even a half-filled one; it means something only if r.ok() still holds
// afterwards. The sections are read in a fixed order, which decides the fault that gets reported
// when there are several.
VehicleTuning readVehicle(Reader& r, const json& j, const std::string& name, const std::string& path) {
    VehicleTuning v;
    v.name = name;
    if (!r.object(j, path)) return v;
    r.only(j, path, {"mass", "centerOfMass", "body", "damping", "engine", "pedals", "brakes", "steering", "suspension",
                     "tyres", "wheels"});
    v.mass = r.positive(j, path, "mass", 1e6f);
    v.centerOfMass = r.vec3(j, path, "centerOfMass", 50.0f);

    // Each section follows this pattern: field() reports a missing one, object() one of the wrong
    // type, and either way the block is skipped and the struct's defaults stay.
    if (const json* b = r.field(j, path, "body"); b && r.object(*b, path + ".body")) {
        r.only(*b, path + ".body", {"center", "size", "cornerRadius", "friction"});
        v.bodyCenter = r.vec3(*b, path + ".body", "center", 50.0f);
        v.bodySize = r.vec3(*b, path + ".body", "size", 50.0f);
        v.bodyCornerRadius = r.number(*b, path + ".body", "cornerRadius", 0.0f, 50.0f);
        v.bodyFriction = r.number(*b, path + ".body", "friction", 0.0f, 1.0f);
        // vec3 limits only the magnitude, so zero and negative sides have to be refused here.
        if (r.ok() && (v.bodySize.x <= 0 || v.bodySize.y <= 0 || v.bodySize.z <= 0))
            r.fail(path + ".body.size", "every side must be above 0");
        // The upright edges are rounded, so the radius is taken from both ends of the width and
        // the length, and the height does not matter. A body 2 wide and 4 long allows a radius up
        // to 1.
        if (r.ok() && v.bodyCornerRadius * 2.0f > std::min(v.bodySize.x, v.bodySize.z))
            r.fail(path + ".body.cornerRadius", "must not exceed half the body's width or length");
    }
    if (const json* d = r.field(j, path, "damping"); d && r.object(*d, path + ".damping")) {
        r.only(*d, path + ".damping", {"linear", "angular"});
        v.linearDamping = r.number(*d, path + ".damping", "linear", 0.0f, 1.0f);
        v.angularDamping = r.number(*d, path + ".damping", "angular", 0.0f, 1.0f);
    }
    if (const json* e = r.field(j, path, "engine"); e && r.object(*e, path + ".engine")) {
        const std::string p = path + ".engine";
        r.only(*e, p, {"forwardGears", "reverseGear", "shiftUp", "shiftDown", "governorShare"});
        if (const json* g = r.field(*e, p, "forwardGears")) {
            if (!g->is_array() || g->empty()) {
                r.fail(p + ".forwardGears", "must be a non-empty array");
            } else {
                for (size_t i = 0; i < g->size(); ++i) {
                    GearTuning gear = readGear(r, (*g)[i], p + ".forwardGears[" + std::to_string(i) + "]");
                    // topForwardSpeed() takes the last gear as the fastest, so the order in the
                    // file must be strictly rising; two gears of 20 km/h are refused.
                    if (r.ok() && !v.forwardGears.empty() && gear.topSpeed <= v.forwardGears.back().topSpeed)
                        r.fail(p + ".forwardGears[" + std::to_string(i) + "].topSpeedKmh",
                               "each gear must be faster than the one before");
                    v.forwardGears.push_back(gear);
                }
            }
        }
        if (const json* g = r.field(*e, p, "reverseGear")) v.reverseGear = readGear(r, *g, p + ".reverseGear");
        v.shiftUp = r.number(*e, p, "shiftUp", 0.5f, 1.0f);
        v.shiftDown = r.number(*e, p, "shiftDown", 0.1f, 1.0f);
        // The gap keeps the gearbox from hunting. With a lower gear of 10 m/s, shiftUp 0.9 and
        // shiftDown 0.6, it goes up above 9 m/s and back down below 6.
        if (r.ok() && v.shiftDown >= v.shiftUp) r.fail(p + ".shiftDown", "must be below shiftUp");
        v.governorShare = r.positive(*e, p, "governorShare", 1.0f);
    }
    if (const json* d = r.field(j, path, "pedals"); d && r.object(*d, path + ".pedals")) {
        const std::string p = path + ".pedals";
        r.only(*d, p, {"deadZone", "reverseDeadZone"});
        v.pedalDeadZone = r.number(*d, p, "deadZone", 0.0f, 0.5f);
        v.reverseDeadZone = r.number(*d, p, "reverseDeadZone", 0.0f, 0.5f);
    }
    if (const json* b = r.field(j, path, "brakes"); b && r.object(*b, path + ".brakes")) {
        const std::string p = path + ".brakes";
        r.only(*b, p, {"deceleration", "handbrakeDeceleration", "holdDeceleration", "coastDeceleration",
                       "standstillSpeedKmh"});
        v.brakeDeceleration = r.positive(*b, p, "deceleration", 50.0f);
        v.handbrakeDeceleration = r.positive(*b, p, "handbrakeDeceleration", 50.0f);
        v.holdDeceleration = r.positive(*b, p, "holdDeceleration", 50.0f);
        // With nothing to slow it a machine off the throttle would roll on and on; with more
        // than the brake, braking would slow it less than letting go.
        v.coastDeceleration = r.positive(*b, p, "coastDeceleration", 20.0f);
        if (r.ok() && v.coastDeceleration >= v.brakeDeceleration)
            r.fail(p + ".coastDeceleration", "must be below the brakes' deceleration");
        // Given in km/h like the gear speeds: 1.08 becomes 0.3 m/s.
        v.standstillSpeed = r.positive(*b, p, "standstillSpeedKmh", 10.0f) / 3.6f;
    }
    if (const json* s = r.field(j, path, "steering"); s && r.object(*s, path + ".steering")) {
        const std::string p = path + ".steering";
        r.only(*s, p, {"maxAngle", "angleAtTopSpeed", "speed", "speedAtTopSpeed", "returnSpeed", "tapShare", "buildSeconds"});
        v.maxSteerAngle = r.positive(*s, p, "maxAngle", 60.0f);
        v.steerAngleAtTopSpeed = r.positive(*s, p, "angleAtTopSpeed", 60.0f);
        v.steerSpeed = r.positive(*s, p, "speed", 1000.0f);
        // This field and the next fall back to the plain steering speed when left out. A key that
        // is present but null still counts as given and fails as not a number.
        v.steerSpeedAtTopSpeed = s->contains("speedAtTopSpeed") ? r.positive(*s, p, "speedAtTopSpeed", 1000.0f) : v.steerSpeed;
        v.steerReturnSpeed = s->contains("returnSpeed") ? r.positive(*s, p, "returnSpeed", 1000.0f) : v.steerSpeed;
        // Left out, these two keep the struct's 1 and 0, which asks for the whole lock at once.
        if (s->contains("tapShare")) v.steerTapShare = r.number(*s, p, "tapShare", 0.0f, 1.0f);
        if (s->contains("buildSeconds")) v.steerBuildSeconds = r.number(*s, p, "buildSeconds", 0.0f, 10.0f);
        if (r.ok() && v.steerAngleAtTopSpeed > v.maxSteerAngle)
            r.fail(p + ".angleAtTopSpeed", "must not exceed maxAngle");
    }
    if (const json* s = r.field(j, path, "suspension"); s && r.object(*s, path + ".suspension")) {
        const std::string p = path + ".suspension";
        r.only(*s, p, {"restLength", "travel", "stiffness", "dampingCompression", "dampingRelaxation", "maxForce"});
        v.suspensionRestLength = r.positive(*s, p, "restLength", 5.0f);
        v.suspensionTravel = r.positive(*s, p, "travel", 5.0f);
        v.suspensionStiffness = r.positive(*s, p, "stiffness", 1000.0f);
        v.dampingCompression = r.positive(*s, p, "dampingCompression", 100.0f);
        v.dampingRelaxation = r.positive(*s, p, "dampingRelaxation", 100.0f);
        v.maxSuspensionForce = r.positive(*s, p, "maxForce", 1e8f);
        // A spring cannot shorten by more than its own length: with a restLength of 0.3, a travel
        // of 0.15 passes and 0.4 is refused.
        if (r.ok() && v.suspensionTravel > v.suspensionRestLength)
            r.fail(p + ".travel", "must not exceed restLength");
    }
    if (const json* t = r.field(j, path, "tyres"); t && r.object(*t, path + ".tyres")) {
        const std::string p = path + ".tyres";
        r.only(*t, p, {"frictionSlip", "rollInfluence"});
        v.frictionSlip = r.positive(*t, p, "frictionSlip", 20.0f);
        v.rollInfluence = r.number(*t, p, "rollInfluence", 0.0f, 1.0f);
    }
    if (const json* w = r.field(j, path, "wheels")) {
        const std::string p = path + ".wheels";
        if (!w->is_array() || w->size() < 3 || w->size() > 16) {
            r.fail(p, "must be an array of 3 to 16 wheels");
        } else {
            int driven = 0;
            for (size_t i = 0; i < w->size(); ++i) {
                const json& wj = (*w)[i];
                const std::string wp = p + "[" + std::to_string(i) + "]";
                // One entry of the wrong type already rejects the file, so the remaining wheels
                // are not read.
                if (!r.object(wj, wp)) break;
                r.only(wj, wp, {"name", "position", "radius", "width", "steer", "drive", "handbrake"});
                WheelTuning wt;
                if (const json* n = r.field(wj, wp, "name")) {
                    if (n->is_string() && !n->get<std::string>().empty())
                        wt.name = n->get<std::string>();
                    else
                        r.fail(wp + ".name", "must be a non-empty string");
                }
                wt.position = r.vec3(wj, wp, "position", 50.0f);
                wt.radius = r.positive(wj, wp, "radius", 5.0f);
                wt.width = r.positive(wj, wp, "width", 5.0f);
                wt.steer = r.number(wj, wp, "steer", -1.0f, 1.0f);
                wt.drive = r.boolean(wj, wp, "drive");
                wt.handbrake = r.boolean(wj, wp, "handbrake");
                if (wt.drive) ++driven;
                v.wheels.push_back(wt);
            }
            // The gears' force acts at the driven wheels, so with none the vehicle could not move.
            // ok() is asked first because a drive flag that could not be read counts as false.
            if (r.ok() && driven == 0) r.fail(p, "at least one wheel must be driven");
        }
    }
    return v;
}

}  // namespace

std::filesystem::path VehicleTuningTable::DefaultPath() { return GameDataFile(kAsset); }

// The source is only a label for messages, and error may be null.
bool VehicleTuningTable::Parse(const std::string& text, const std::string& source, std::string* error) {
    std::string why;
    std::size_t line = 0;
    std::optional<json> parsed = ParseStrictJson(text, &why, &line);
    if (!parsed) {
        // A line of 0 means the parser named none: the message then starts "file: " instead of
        // "file:12: ".
        if (error) *error = source + (line ? ":" + std::to_string(line) : "") + ": " + why;
        return false;
    }
    const json& doc = *parsed;
    Reader r(source);
    // Filled aside, so a fault in the last vehicle cannot leave the table half replaced.
    std::map<std::string, VehicleTuning, std::less<>> out;
    if (r.object(doc, "(top)")) {
        r.only(doc, "(top)", {"vehicles"});
        if (const json* vs = r.field(doc, "(top)", "vehicles"); vs && r.object(*vs, "vehicles")) {
            if (vs->empty()) r.fail("vehicles", "lists no vehicle");
            for (auto& [name, vj] : vs->items()) {
                // Only the first fault is kept, so reading further vehicles could not change the
                // message.
                if (!r.ok()) break;
                out[name] = readVehicle(r, vj, name, "vehicles." + name);
            }
        }
    }
    if (!r.ok()) {
        if (error) *error = r.error();
        return false;
    }
    // Replaces the whole map: vehicles that the new text does not list are gone, and pointers that
    // Find gave out earlier are dead. Whoever keeps one must look it up again after a reload.
    table().vehicles = std::move(out);
    // Stops Find from later loading the default file over one that was loaded explicitly.
    table().loaded = true;
    return true;
}

bool VehicleTuningTable::LoadDefault(std::string* error) {
    std::string text;
    if (!Assets::ReadText(kAsset, &text, error)) return false;
    return Parse(text, Assets::Where(kAsset), error);
}

bool VehicleTuningTable::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!ReadWholeFile(file, &text, error)) return false;
    return Parse(text, file.string(), error);
}

// Gives nullptr for an unknown name. The table owns the entry, so the pointer lasts only until the
// next successful Parse.
const VehicleTuning* VehicleTuningTable::Find(std::string_view name) {
    Table& t = table();
    if (!t.loaded) {
        t.loaded = true;  // one attempt: a broken file is reported once
        std::string error;
        // After a failure the map stays empty and lookups give nullptr, until a Load or Parse
        // succeeds.
        if (!LoadDefault(&error)) spdlog::error("vehicle tuning: {}", error);
    }
    auto it = t.vehicles.find(name);
    return it == t.vehicles.end() ? nullptr : &it->second;
}

std::vector<std::string> VehicleTuningTable::Names() {
    // Called only so that the default file gets loaded; the result is not used.
    Find("");
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [k, v] : table().vehicles) out.push_back(k);
    return out;
}

}  // namespace hm
