// The crop colours file: the shipped one loads whole, and a file with a state missing, an
// unknown key, a colour that is no colour or rows out of range is refused in one line naming
// the field, leaving the colours in use as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "loaders/CropPalette.h"

namespace hm::content {
namespace {

// Read afresh on each call, so every case below spoils its own copy and the faults do not add up.
nlohmann::json shipped() {
    std::ifstream in(CropPalettes::DefaultPath());
    return nlohmann::json::parse(in);
}

// Exact equality is enough, since unchanged text gives the same floats each time it is read. Alpha
// is not compared.
bool same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(CropPaletteFile, TheShippedFileLoadsWithMarksForEveryStateButRipeCrop) {
    std::string err;
    ASSERT_TRUE(CropPalettes::Load(CropPalettes::DefaultPath(), &err)) << err;
    const nlohmann::json j = shipped();
    for (const auto& [crop, palette] : {std::pair{"corn", &CropPalettes::Corn()}, std::pair{"wheat", &CropPalettes::Wheat()}})
        for (int s = 0; s < 7; ++s) {
            // The cast relies on the crop states being numbered 0 to 6 without gaps; a state added
            // to CropStatus needs the loop bound raised with it.
            const auto state = static_cast<CropStatus>(s);
            SCOPED_TRACE(std::string(crop) + " " + std::to_string(s));
            const StateLook& look = palette->of(state);
            // Both directions are checked: ripe crop must have no marks, and each other state must
            // have them.
            EXPECT_EQ(look.marks.has_value(), state != CropStatus::Riped);
            EXPECT_FALSE(same(look.ground.dark, look.ground.light)) << "a ground with no texture to it";
        }
    // Read as written: a colour's channels in order.
    const std::string plowed = j["corn"]["Plowed"]["ground"]["dark"];
    const Color c = CropPalettes::Corn().of(CropStatus::Plowed).ground.dark;
    // Characters 1 and 2 after the hash are red, 5 and 6 are blue. For "#3f2816" red is 3f, which
    // is 63, and blue is 16, which is 22. Rounding undoes the small error of going to a 0 to 1
    // float and back. Red and blue are the pair that a reversed channel order would swap.
    EXPECT_EQ(static_cast<int>(std::lround(c.r * 255)), std::stoi(plowed.substr(1, 2), nullptr, 16));
    EXPECT_EQ(static_cast<int>(std::lround(c.b * 255)), std::stoi(plowed.substr(5, 2), nullptr, 16));
}

TEST(CropPaletteFile, FaultsAreRefusedNamingTheField) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expect;
    };
    // Each case makes one change to a good file and gives a piece of the message it must cause.
    // The paths matter as much as the reason: "wheat.Plowed.ground" leads to the spot. Several
    // values are near misses, such as "#3g2816", which has the hash and the length but one digit
    // that is not hex, or 0x553820, a colour in value but a number in type.
    const std::vector<Case> cases = {
        {"a crop missing", [](auto& j) { j.erase("wheat"); }, "crops.json: crops: field \"wheat\": missing"},
        {"a state missing", [](auto& j) { j["corn"].erase("Waterd"); }, "corn: field \"Waterd\": missing"},
        {"a state that is none", [](auto& j) { j["corn"]["Mowed"] = j["corn"]["Plowed"]; }, "corn: field \"Mowed\": not a crop state"},
        {"an unknown key", [](auto& j) { j["wheat"]["Plowed"]["ground"]["shine"] = 1; },
         "wheat.Plowed.ground: field \"shine\": unknown key"},
        {"a colour without its hash", [](auto& j) { j["corn"]["Plowed"]["ground"]["dark"] = "3f2816"; },
         "corn.Plowed.ground: field \"dark\": expected a colour"},
        {"a colour that is not hex", [](auto& j) { j["corn"]["Plowed"]["ground"]["light"] = "#3g2816"; },
         "field \"light\": expected a colour"},
        {"a colour as a number", [](auto& j) { j["corn"]["Plowed"]["marks"] = 0x553820; }, "field \"marks\": expected a text"},
        {"rows out of range", [](auto& j) { j["corn"]["Plowed"]["ground"]["rows"] = 33; }, "field \"rows\": expected a whole number"},
        {"row contrast past 1", [](auto& j) { j["corn"]["Plowed"]["ground"]["rowContrast"] = 1.5; },
         "field \"rowContrast\": expected a number from 0 to 1"},
        {"marks missing", [](auto& j) { j["wheat"]["Waterd"].erase("marks"); }, "wheat.Waterd: field \"marks\": missing"},
        {"marks on ripe crop", [](auto& j) { j["wheat"]["Riped"]["marks"] = "#ffffff"; },
         "wheat.Riped: field \"marks\": ripe crop has no soil marks"},
    };
    std::string err;
    ASSERT_TRUE(CropPalettes::Load(CropPalettes::DefaultPath(), &err)) << err;
    // A copy, not a reference, since the palette behind it is what a faulty load could change.
    const Color before = CropPalettes::Corn().of(CropStatus::Plowed).ground.dark;
    for (const Case& c : cases) {
        auto j = shipped();
        c.spoil(j);
        // Without this, a message left by the previous case could satisfy the checks of this one.
        err.clear();
        EXPECT_FALSE(CropPalettes::Parse(j.dump(), "crops.json", &err)) << c.what;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what;
    }
    EXPECT_TRUE(same(CropPalettes::Corn().of(CropStatus::Plowed).ground.dark, before)) << "a refused file leaves the colours as they were";
}

}  // namespace
}  // namespace hm::content
