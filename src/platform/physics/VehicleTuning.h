#pragma once
// Per-vehicle tuning (mass, engine and gears, brakes, steering, suspension, tyres, wheels),
// read from data/vehicles.json and validated as a whole before anything uses it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Transform.h"

namespace hm {

struct WheelTuning {
    std::string name;
    Vec3 position{0.0f};  // wheel centre at ride height, in the vehicle's local space
    float radius = 0.5f;
    float width = 0.3f;
    float steer = 0.0f;  // share of the steering angle: 1 steers, -1 steers the other way (rear), 0 fixed
    bool drive = false;
    bool handbrake = false;
};

struct GearTuning {
    float topSpeed = 1.0f;  // metres per second (the file says km/h)
    float force = 0.0f;     // newtons at the driven wheels, all together
};

struct VehicleTuning {
    std::string name;
    float mass = 1000.0f;
    Vec3 centerOfMass{0.0f};
    // The chassis box a scene builder gives the body collider, its upright edges rounded so
    // the machine slides round a post or a corner it brushes.
    Vec3 bodyCenter{0.0f};
    Vec3 bodySize{1.0f};
    float bodyCornerRadius = 0.0f;
    // Its surface's friction against what it brushes: low, so it scrapes along a wall or
    // round a post instead of sticking to it.
    float bodyFriction = 0.5f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;

    std::vector<GearTuning> forwardGears;
    GearTuning reverseGear;
    float shiftUp = 0.9f;    // up a gear above this share of the gear's top speed
    float shiftDown = 0.6f;  // down a gear below this share of the lower gear's top speed
    float governorShare = 0.15f;  // the top share of a gear's speed over which its pull fades out

    float pedalDeadZone = 0.02f;    // pedal share that counts as pressed
    float reverseDeadZone = 0.05f;  // throttle share that changes direction near standstill

    float brakeDeceleration = 4.0f;      // m/s² at full brake
    float handbrakeDeceleration = 6.0f;  // m/s², on the handbrake wheels
    float holdDeceleration = 8.0f;       // m/s², what holds it at standstill and when parked
    float coastDeceleration = 2.0f;      // m/s² off the throttle: engine braking and rolling drag
    float standstillSpeed = 0.3f;        // m/s: below it with no pedal the vehicle is held

    float maxSteerAngle = 35.0f;         // degrees at standstill
    float steerAngleAtTopSpeed = 12.0f;  // degrees at the top forward speed
    float steerSpeed = 60.0f;            // degrees per second turning in, at standstill
    float steerSpeedAtTopSpeed = 60.0f;  // and at the top forward speed: a tap at speed turns less
    float steerReturnSpeed = 60.0f;      // degrees per second back toward straight ahead
    // A steering key asks for this share of the lock at once and the whole lock after
    // buildSeconds of holding (0: at once).
    float steerTapShare = 1.0f;
    float steerBuildSeconds = 0.0f;

    float suspensionRestLength = 0.3f;
    float suspensionTravel = 0.15f;
    float suspensionStiffness = 40.0f;  // per unit of body mass (1/s²)
    float dampingCompression = 3.0f;
    float dampingRelaxation = 4.0f;
    float maxSuspensionForce = 50000.0f;  // newtons per wheel

    float frictionSlip = 1.2f;
    float rollInfluence = 0.05f;

    std::vector<WheelTuning> wheels;

    float topForwardSpeed() const { return forwardGears.empty() ? 1.0f : forwardGears.back().topSpeed; }
};

class VehicleTuningTable {
public:
    // Reads and validates a whole file; on any fault nothing changes and `error` gets one line
    // naming the file and the field.
    static bool Load(const std::filesystem::path& file, std::string* error);
    static bool Parse(const std::string& text, const std::string& source, std::string* error);
    // The game's own vehicles.json, through the asset reader.
    static bool LoadDefault(std::string* error);
    // Loads the default file on first use (a fault is logged and nothing is found).
    static const VehicleTuning* Find(std::string_view name);
    static std::vector<std::string> Names();
    static constexpr const char* kAsset = "vehicles.json";
    static std::filesystem::path DefaultPath();  // <data>/vehicles.json as a plain file
};

}  // namespace hm
