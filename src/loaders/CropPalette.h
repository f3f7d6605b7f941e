#pragma once
// The colours of the crop looks, read from data/crops.json and checked whole before the game
// starts: for each crop and crop state, the ground's two colours and its rows, and the colour of
// the state's soil marks (stubble, clods, furrow ridges, seed ridges, puddles, spray mist). One
// state's ground is set apart from the state it is worked from, so worked strips show.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "farming/FarmTypes.h"
#include "platform/base/Color.h"

namespace hm::content {

struct GroundLook {
    Color dark, light;        // the texture's noise runs between the two
    int rows = 0;             // light rows across the patch, 0 none
    float rowContrast = 0.0f; // share of the texture the rows make
};

struct StateLook {
    GroundLook ground;
    std::optional<Color> marks;  // every state but ripe crop (plants only) has them
};

struct CropPalette {
    std::array<StateLook, 7> states;  // by CropStatus
    const StateLook& of(CropStatus s) const { return states[static_cast<size_t>(s)]; }
};

class CropPalettes {
public:
    // Reads and checks a whole file; on a fault nothing changes and `error` gets one line naming
    // the file and the field.
    static bool Load(const std::filesystem::path& file, std::string* error);
    static bool Parse(const std::string& text, const std::string& source, std::string* error);
    // The game's own crops.json, through the asset reader.
    static bool LoadDefault(std::string* error);
    // The loaded palettes; the default file is read on first use (a fault is logged and the
    // looks fall back to a plain grey, which shows something is wrong).
    static const CropPalette& Corn();
    static const CropPalette& Wheat();
    static constexpr const char* kAsset = "crops.json";
    static std::filesystem::path DefaultPath();  // <data>/crops.json as a plain file
};

}  // namespace hm::content
