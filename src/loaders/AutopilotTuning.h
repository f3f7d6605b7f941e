#pragma once
// How the autopilot drives: its speeds, look-ahead, path distances and retry times, read from
// data/autopilot.json and checked as a whole (every key there, each in its range) before the
// game starts.
#include <filesystem>
#include <string>

namespace hm {

struct AutopilotTuning {
    // Speeds, metres per second.
    float workSpeed = 0, roadSpeed = 0, manoeuvreSpeed = 0, sharpTurnSpeed = 0;
    float speedMargin = 0;  // over the wanted speed before it brakes
    // Steering.
    float lookahead = 0;   // metres ahead on the path it steers at
    float sharpTurn = 0;   // radians off the heading beyond which it slows to sharpTurnSpeed
    float steerGain = 0;   // steering share per share of the full lock angle
    // Pedals.
    float throttleBase = 0, throttlePerMs = 0;  // throttle share, plus this per m/s below the speed
    float brakePerMs = 0;                       // brake share per m/s over the speed
    // Paths, metres.
    float headland = 0;         // past the field's edge before a turn
    float arrival = 0;          // from a path's end where it counts as reached
    float pickupApproach = 0;   // before a pick-up point where the straight run-in starts
    float pickupOvershoot = 0;  // past the point the run-in aims at
    // Retries.
    float stuckSpeed = 0;       // m/s: slower than this while pulling counts as stuck
    float stuckTime = 0;        // seconds stuck before it backs off
    float reverseTime = 0;      // seconds it backs off
    float reverseThrottle = 0;  // throttle share backing off
    float switchRetry = 0;      // seconds between presses of the working switch
    float buttonWait = 0;       // seconds to read a panel or banner before pressing on
    float scriptSearch = 0;     // seconds between looks for a level script while none runs

    // Reads and checks a whole file; on a fault nothing changes and `error` gets one line naming
    // the file and the key (every missing key at once).
    static bool Load(const std::filesystem::path& file, std::string* error);
    static bool Parse(const std::string& text, const std::string& source, std::string* error);
    // The game's own autopilot.json, through the asset reader.
    static bool LoadDefault(std::string* error);
    // The loaded tuning; loads the default file on first use (a fault is logged once, and then
    // there is none: the autopilot holds the vehicle).
    static const AutopilotTuning* Get();
    static constexpr const char* kAsset = "autopilot.json";
    static std::filesystem::path DefaultPath();  // <data>/autopilot.json as a plain file
};

}  // namespace hm
