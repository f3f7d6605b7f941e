/*
 * Turns the autopilot's JSON settings into one AutopilotTuning shared by the whole process. The
 * kKeys table drives the work: both the search for unknown keys and the reading loop follow its
 * rows. Load and LoadDefault differ only in where the text comes from, and both end in Parse,
 * which replaces the stored tuning after every check has passed. Get tries the default file on
 * first use and hands out a pointer into that store.
 */
#include "loaders/AutopilotTuning.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <spdlog/spdlog.h>

#include "platform/base/FileRead.h"
#include "platform/base/GameData.h"
#include "platform/files/Assets.h"
#include "platform/base/StrictJson.h"

namespace hm {

namespace {

// One setting: its place in the file, the member it fills and its limits, both inclusive. The
// pointer to member lets a single loop fill every field. A new setting needs a row here, or Parse
// refuses a file that gives it as an unknown key.
struct Key {
    const char* section;
    const char* name;
    float AutopilotTuning::*field;
    float min, max;
};

// Every key the file must give, with its range.
const Key kKeys[] = {
    {"speeds", "workMs", &AutopilotTuning::workSpeed, 0.1f, 20.0f},
    {"speeds", "roadMs", &AutopilotTuning::roadSpeed, 0.1f, 20.0f},
    {"speeds", "manoeuvreMs", &AutopilotTuning::manoeuvreSpeed, 0.1f, 20.0f},
    {"speeds", "sharpTurnMs", &AutopilotTuning::sharpTurnSpeed, 0.1f, 20.0f},
    {"speeds", "marginMs", &AutopilotTuning::speedMargin, 0.0f, 5.0f},
    {"steering", "lookaheadM", &AutopilotTuning::lookahead, 0.5f, 50.0f},
    {"steering", "sharpTurnRad", &AutopilotTuning::sharpTurn, 0.05f, 3.14f},
    {"steering", "gain", &AutopilotTuning::steerGain, 0.1f, 10.0f},
    {"pedals", "throttleBase", &AutopilotTuning::throttleBase, 0.0f, 1.0f},
    {"pedals", "throttlePerMs", &AutopilotTuning::throttlePerMs, 0.0f, 10.0f},
    {"pedals", "brakePerMs", &AutopilotTuning::brakePerMs, 0.0f, 10.0f},
    {"paths", "headlandM", &AutopilotTuning::headland, 0.0f, 100.0f},
    {"paths", "arrivalM", &AutopilotTuning::arrival, 0.1f, 50.0f},
    {"paths", "pickupApproachM", &AutopilotTuning::pickupApproach, 0.0f, 50.0f},
    {"paths", "pickupOvershootM", &AutopilotTuning::pickupOvershoot, 0.0f, 20.0f},
    {"retries", "stuckSpeedMs", &AutopilotTuning::stuckSpeed, 0.0f, 5.0f},
    {"retries", "stuckSeconds", &AutopilotTuning::stuckTime, 0.1f, 60.0f},
    {"retries", "reverseSeconds", &AutopilotTuning::reverseTime, 0.1f, 60.0f},
    {"retries", "reverseThrottle", &AutopilotTuning::reverseThrottle, 0.0f, 1.0f},
    {"retries", "switchSeconds", &AutopilotTuning::switchRetry, 0.0f, 60.0f},
    {"retries", "buttonSeconds", &AutopilotTuning::buttonWait, 0.0f, 60.0f},
    {"retries", "scriptSearchSeconds", &AutopilotTuning::scriptSearch, 0.0f, 60.0f},
};

// `tried` is kept apart from `tuning` so that a failed load is remembered too; otherwise each Get
// would read the file and log the fault again.
struct Store {
    std::optional<AutopilotTuning> tuning;
    bool tried = false;
};
Store& store() {
    static Store s;
    return s;
}

}  // namespace

std::filesystem::path AutopilotTuning::DefaultPath() { return GameDataFile(kAsset); }

bool AutopilotTuning::LoadDefault(std::string* error) {
    std::string text;
    if (!Assets::ReadText(kAsset, &text, error)) return false;
    return Parse(text, Assets::Where(kAsset), error);
}

bool AutopilotTuning::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!ReadWholeFile(file, &text, error)) return false;
    return Parse(text, file.string(), error);
}

// Unknown keys are refused first, then values are checked in table order. A bad value returns at
// once, so the list of missing keys is reported only when all the values present are good.
bool AutopilotTuning::Parse(const std::string& text, const std::string& source, std::string* error) {
    using nlohmann::json;
    // Returns false so that a check can report and leave in one statement; `error` may be null.
    const auto fail = [&](const std::string& what) {
        if (error) *error = source + ": " + what;
        return false;
    };
    std::string why;
    std::optional<json> parsed = ParseStrictJson(text, &why);
    if (!parsed) return fail(why);
    const json& j = *parsed;
    if (!j.is_object()) return fail("expected an object of sections");
    std::set<std::string> known;
    // Names are joined as "speeds.workMs", so a known name under the wrong section still counts as
    // unknown.
    for (const Key& k : kKeys) known.insert(std::string(k.section) + "." + k.name);
    for (auto& [section, body] : j.items()) {
        if (!body.is_object()) return fail(section + ": expected an object");
        for (auto& [name, v] : body.items())
            if (!known.count(section + "." + name)) return fail(section + "." + name + ": unknown key");
    }
    AutopilotTuning t;
    std::string missing;
    for (const Key& k : kKeys) {
        const std::string at = std::string(k.section) + "." + k.name;
        // This test must come before the lookup below: `[]` on a const json object has no defined
        // result for an absent key.
        if (!j.contains(k.section) || !j[k.section].contains(k.name)) {
            missing += (missing.empty() ? "" : ", ") + at;
            continue;
        }
        const json& v = j[k.section][k.name];
        if (!v.is_number() || !std::isfinite(v.get<double>())) return fail(at + ": expected a number");
        const float f = v.get<float>();
        // The comparison is made in float on purpose of the limits' type: 0.1f is slightly above
        // the double 0.1, so a file value of 0.1 passes here but would fail as a double.
        if (f < k.min || f > k.max) {
            std::ostringstream s;
            s << at << ": " << f << " is outside " << k.min << " to " << k.max;
            return fail(s.str());
        }
        t.*k.field = f;
    }
    if (!missing.empty()) return fail("missing " + missing);
    // An optional that already holds a value is assigned in place, so a pointer obtained earlier
    // from Get sees the new figures.
    store().tuning = t;
    // Keeps a later first call of Get from replacing this tuning with the default file.
    store().tried = true;
    return true;
}

const AutopilotTuning* AutopilotTuning::Get() {
    Store& s = store();
    if (!s.tried) {
        s.tried = true;
        if (std::string err; !LoadDefault(&err)) spdlog::error("autopilot tuning: {}", err);
    }
    // Null until some load has succeeded, so callers must test it. A good Load after a failed
    // default still fills the store.
    return s.tuning ? &*s.tuning : nullptr;
}

}  // namespace hm
