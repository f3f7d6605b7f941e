#pragma once
#include <cstddef>
// The farming vocabulary shared by fields, machines and level scripts.

namespace hm {

// What a vehicle currently is: a harvester, or the tractor bare or with an implement.
enum class MachineType : int {
    Harvestor_Wheat = 0,
    Harvestor_Corn = 1,
    Watering_Machine = 2,
    Spraying_Machine = 3,
    Plowing_Machine = 4,
    Plaining_Machine = 5,  // clears harvested land
    Seeding_Machine = 6,
    Trolly = 7,
    Tractor = 8,
};

// The machine's name as the interface knows it ("Plowing_Machine"); "" for a value out of range.
inline const char* MachineName(MachineType t) {
    static const char* const names[] = {"Harvestor_Wheat",  "Harvestor_Corn", "Watering_Machine",
                                        "Spraying_Machine", "Plowing_Machine", "Plaining_Machine",
                                        "Seeding_Machine",  "Trolly",          "Tractor"};
    const int v = static_cast<int>(t);
    return v >= 0 && v <= 8 ? names[v] : "";
}

// The machine as the player reads it on the screen ("Clearing Machine"); "" for the bare tractor.
inline const char* MachineTitle(MachineType t) {
    static const char* const titles[] = {"Wheat Harvester",  "Corn Harvester",  "Watering Machine",
                                         "Spraying Machine", "Plowing Machine", "Clearing Machine",
                                         "Seeding Machine",  "Trolley",         ""};
    const int v = static_cast<int>(t);
    return v >= 0 && v <= 8 ? titles[v] : "";
}

enum class FarmType : int { Wheat = 0, Corn = 1 };

// One state for a whole field. Working order: Riped, Cultivated, Plained, Plowed, SowedSeeds,
// Waterd, Pesticide_Sprayed.
enum class CropStatus : int {
    Plained = 0,
    Plowed = 1,
    SowedSeeds = 2,
    Waterd = 3,
    Pesticide_Sprayed = 4,
    Riped = 5,
    Cultivated = 6,
};

inline bool IsImplement(MachineType t) {
    const int v = static_cast<int>(t);
    return v >= 2 && v <= 7;
}

inline bool IsHarvester(MachineType t) { return t == MachineType::Harvestor_Wheat || t == MachineType::Harvestor_Corn; }

// The pick-up point of an implement in the yard's row (GameManager::playerTools), the watering
// machine's first; kNoSlot for a machine that is not an implement.
inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
inline std::size_t ImplementSlot(MachineType t) {
    return IsImplement(t) ? static_cast<std::size_t>(static_cast<int>(t) - static_cast<int>(MachineType::Watering_Machine)) : kNoSlot;
}

}  // namespace hm
