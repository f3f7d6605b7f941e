/*
 * Builds the corn and wheat palettes from JSON and refuses the file for an unknown name, a missing
 * one or a value out of range. Load and LoadDefault fetch the text for Parse, which runs palette
 * once for each crop. The helpers report faults by throwing, and Parse turns that into an error
 * line and false. Corn and Wheat go through loaded, which makes the first-use attempt, and give a
 * grey palette when nothing is stored.
 */
#include "loaders/CropPalette.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "loaders/CheckedJson.h"
#include "loaders/LevelData.h"
#include "platform/base/FileRead.h"
#include "platform/base/GameData.h"
#include "platform/base/StrictJson.h"
#include "platform/files/Assets.h"

namespace hm::content {

namespace {

using J = nlohmann::json;
using Bad = checked::BadData;

// Parse sets both palettes together, so one is never present without the other. `tried` also
// records a failed attempt, which keeps the lookups from reading the file again each time.
struct Store {
    std::optional<CropPalette> corn, wheat;
    bool tried = false;
};
Store& store() {
    static Store s;
    return s;
}

// "#ff8000" loses its # and is read in base 16 as 0xff8000.
Color colour(const J& o, const char* key, const std::string& at) {
    const std::string t = checked::Text(o, key, at, 7);
    // The cast is needed because isxdigit is undefined for negative values, which the bytes of
    // non-ASCII text can be where char is signed.
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    // The length is tested first, so t[0] and begin() + 1 exist. Past this check stoul has exactly
    // six hex digits and cannot throw.
    if (t.size() != 7 || t[0] != '#' || !std::all_of(t.begin() + 1, t.end(), hex))
        checked::Fail(at, key, "expected a colour \"#rrggbb\" (is \"" + t + "\")");
    return Color::Hex(static_cast<std::uint32_t>(std::stoul(t.substr(1), nullptr, 16)));
}

// Refuses names outside the list but does not ask for the listed ones; the reads that follow do
// that through Need.
void only(const J& o, const std::string& at, std::initializer_list<const char*> keys) {
    checked::Object(o, at);
    for (auto& [k, v] : o.items()) {
        bool known = false;
        for (const char* key : keys) known |= k == key;
        if (!known) checked::Fail(at, k.c_str(), "unknown key");
    }
}

// `crop` is both the key looked up and the place named in messages. The 7 in both loops must agree
// with the size of CropPalette::states, and the numbers 0 to 6 are cast straight to CropStatus.
CropPalette palette(const J& j, const char* crop) {
    const J& c = checked::Need(j, crop, "crops");
    checked::Object(c, crop);
    CropPalette p;
    for (auto& [k, v] : c.items()) {
        bool known = false;
        for (int s = 0; s < 7; ++s) known |= k == CropStatusName(static_cast<CropStatus>(s));
        if (!known) checked::Fail(crop, k.c_str(), "not a crop state");
    }
    for (int s = 0; s < 7; ++s) {
        const auto state = static_cast<CropStatus>(s);
        const char* name = CropStatusName(state);
        const std::string at = std::string(crop) + "." + name;
        const J& e = checked::Need(c, name, crop);
        only(e, at, {"ground", "marks"});
        const J& g = checked::Need(e, "ground", at);
        const std::string gat = at + ".ground";
        only(g, gat, {"dark", "light", "rows", "rowContrast"});
        // The status number is the array index, which is how CropPalette::of finds the look again.
        StateLook& look = p.states[static_cast<size_t>(s)];
        look.ground.dark = colour(g, "dark", gat);
        look.ground.light = colour(g, "light", gat);
        look.ground.rows = static_cast<int>(checked::Integer(g, "rows", gat, 0, 32));
        look.ground.rowContrast = checked::Number(g, "rowContrast", gat, 0.0, 1.0);
        // Ripe crop is all plants; every other state draws its soil marks in this colour.
        if (state == CropStatus::Riped) {
            // The check by `only` lets "marks" through for any state, so ripe crop has to refuse
            // it here; its `marks` then stays empty.
            if (checked::Has(e, "marks")) checked::Fail(at, "marks", "ripe crop has no soil marks");
        } else {
            look.marks = colour(e, "marks", at);
        }
    }
    return p;
}

// Every state gets the same look, without rows. The palette is static, so the reference returned
// by Corn or Wheat stays valid.
const CropPalette& fallback() {
    static const CropPalette grey = [] {
        CropPalette p;
        for (StateLook& s : p.states) {
            s.ground = {Color(0.5f, 0.5f, 0.5f), Color(0.6f, 0.6f, 0.6f), 0, 0.0f};
            s.marks = Color(0.4f, 0.4f, 0.4f);
        }
        return p;
    }();
    return grey;
}

const Store& loaded() {
    Store& s = store();
    if (!s.tried) {
        // Set before loading, so a failure is logged once and not at each lookup. LoadDefault
        // reaches Parse, which uses store() and not loaded(), so this does not call itself.
        s.tried = true;
        if (std::string err; !CropPalettes::LoadDefault(&err)) spdlog::error("crop colours: {}", err);
    }
    return s;
}

}  // namespace

std::filesystem::path CropPalettes::DefaultPath() { return GameDataFile(kAsset); }

bool CropPalettes::LoadDefault(std::string* error) {
    std::string text;
    if (!Assets::ReadText(kAsset, &text, error)) return false;
    return Parse(text, Assets::Where(kAsset), error);
}

bool CropPalettes::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!ReadWholeFile(file, &text, error)) return false;
    return Parse(text, file.string(), error);
}

bool CropPalettes::Parse(const std::string& text, const std::string& source, std::string* error) {
    std::string why;
    std::optional<J> parsed = ParseStrictJson(text, &why);
    if (!parsed) {
        if (error) *error = source + ": " + why;
        return false;
    }
    try {
        const J& j = *parsed;
        if (!j.is_object()) throw Bad{"expected an object with \"corn\" and \"wheat\""};
        only(j, "crops", {"corn", "wheat"});
        // Both palettes are built before the store is touched: good corn with faulty wheat leaves
        // the earlier colours of both in place.
        CropPalette corn = palette(j, "corn"), wheat = palette(j, "wheat");
        Store& s = store();
        // Assigning to a filled optional reuses its storage, so references handed out from it show
        // the new colours. A reference to the grey fallback stays grey, and its holder must call
        // Corn or Wheat again.
        s.corn = corn;
        s.wheat = wheat;
        // A file loaded explicitly counts as the attempt, so the default does not replace it on
        // first use.
        s.tried = true;
        return true;
    } catch (const Bad& b) {
        if (error) *error = source + ": " + b.what;
        return false;
    }
}

const CropPalette& CropPalettes::Corn() {
    const Store& s = loaded();
    return s.corn ? *s.corn : fallback();
}

const CropPalette& CropPalettes::Wheat() {
    const Store& s = loaded();
    return s.wheat ? *s.wheat : fallback();
}

}  // namespace hm::content
