#pragma once
// A drivable vehicle on Bullet's raycast vehicle: the Rigidbody on the same object is the
// chassis, the wheels are suspension rays that see solid ground only (never trigger volumes).
// Whoever drives (the player's driver, the autopilot, tests) writes one plain controls struct
// that the vehicle only reads, every physics step; the tuning comes from data/vehicles.json by name. Wheel objects
// (children) are turned and steered from the physics, so the renderer only reads transforms.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/VehicleTuning.h"
#include "platform/scene/Component.h"

class btRaycastVehicle;
class btRigidBody;
struct btVehicleRaycaster;

namespace hm {

class PhysicsWorld;
class Rigidbody;

struct VehicleControls {
    float steer = 0.0f;     // -1 full left .. 1 full right
    float throttle = 0.0f;  // -1 .. 1: forward or backward; against the motion it brakes first
    float brake = 0.0f;     // 0 .. 1 service brake
    bool handbrake = false;

    // Full service brake, wheels straight: standing still on purpose.
    static constexpr VehicleControls Braking() { return {0.0f, 0.0f, 1.0f, false}; }
};

class VehicleController : public Behaviour {
    HM_COMPONENT(VehicleController, Behaviour)
public:
    VehicleController();
    explicit VehicleController(std::string tuning);
    VehicleController(const VehicleController& other);
    ~VehicleController() override;

    // Scene data.
    std::string tuningName = "tractor";
    // Wheel objects in the tuning's wheel order (may be empty or shorter).
    std::vector<Ref<Transform>> wheels;
    // The game's switches: when canControl is false the vehicle ignores its controls and holds
    // its brakes. direction is -1 while in reverse gear, 1 otherwise.
    bool canControl = true;
    int direction = 1;

    // Written by the vehicle's driver, read every physics step.
    VehicleControls controls;

    // Read back.
    float speed() const;  // m/s along the vehicle's forward axis (negative backward)
    float speedKmh() const { return speed() * 3.6f; }
    int gear() const { return reverse_ ? -1 : gear_ + 1; }  // 1.. forward, -1 reverse
    float steerAngle() const { return steer_; }             // degrees, right positive
    int wheelCount() const;
    bool isGrounded(int wheel) const;
    int groundedWheels() const;
    const VehicleTuning* tuning() const { return tuning_; }
    Rigidbody* body() const;
    bool ready() const { return vehicle_ != nullptr; }
    // Parked: nobody drives it and it has stood still, so its wheels cast no rays and Bullet
    // lets it sleep. Controls or a contact wake it.
    bool asleep() const;

    void OnEnable() override;
    void OnDisable() override;
    void DumpFields(nlohmann::json& out) const override;

    // Physics world side.
    btRigidBody* chassis() const { return chassis_; }
    void AttachVehicle(PhysicsWorld& world);
    void DropVehicle(PhysicsWorld& world);
    void BeforeStep(float dt);
    void AfterStep();

private:
    void applyTuningToBody();
    void holdAgainstSlope(float maxForce);
    void fallAsleep();
    void wakeUp();

    const VehicleTuning* tuning_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    btRigidBody* chassis_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<bool> grounded_;  // wheel contact of the last step
    bool reverse_ = false;
    int gear_ = 0;
    float steer_ = 0.0f;
    // Settling: steps it has stayed within a hair of where the count began.
    bool idle_ = false;
    int stillSteps_ = 0;
    Vec3 restPos_{0.0f};
    Quat restRot_{1, 0, 0, 0};
};

}  // namespace hm
