#include "platform/physics/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
// Half a second at the game's 60 steps per second.
constexpr int kStepsToSettle = 30;

// While its chassis sleeps, a vehicle casts no wheel rays and applies no forces; Bullet wakes
// the chassis on a contact (and the controller on a control) before the next update.
class SleepingVehicle : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar dt) override {
        if (getRigidBody()->isActive()) btRaycastVehicle::updateAction(world, dt);
    }
};
}  // namespace

namespace {
// Wheel rays see solid things only, never the chassis itself: a crop patch (a trigger) under
// a wheel must not lift the vehicle off the ground. They are tested against the solids near
// the vehicle only (the ground's tiles, a building, another machine), never the whole world.
class SolidGroundRaycaster : public btVehicleRaycaster {
public:
    SolidGroundRaycaster(PhysicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WheelRayHit hit;
        if (!world_.WheelRay(from, to, *self_, cache_, hit)) return nullptr;
        result.m_hitPointInWorld = hit.point;
        result.m_hitNormalInWorld = hit.normal.normalized();
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(hit.object);
    }

private:
    PhysicsWorld& world_;
    const btCollisionObject* self_;
    WheelRayCache cache_;
};

float approach(float value, float target, float maxStep) {
    if (value < target) return std::min(value + maxStep, target);
    return std::max(value - maxStep, target);
}
}  // namespace

VehicleController::VehicleController() = default;
VehicleController::VehicleController(std::string tuning) : tuningName(std::move(tuning)) {}

// A copy is parked and unbuilt: it gets its own Bullet vehicle when it wakes.
VehicleController::VehicleController(const VehicleController& o)
    : Behaviour(o),
      tuningName(o.tuningName),
      wheels(o.wheels),
      canControl(o.canControl),
      direction(1),
      controls(o.controls) {}

VehicleController::~VehicleController() = default;

Rigidbody* VehicleController::body() const { return gameObject().GetComponent<Rigidbody>(); }

void VehicleController::applyTuningToBody() {
    Rigidbody* rb = body();
    if (!rb || !tuning_) return;
    rb->setMass(tuning_->mass);
    rb->setCenterOfMass(tuning_->centerOfMass);
    rb->setDamping(tuning_->linearDamping, tuning_->angularDamping);
    rb->setFriction(tuning_->bodyFriction);
}

void VehicleController::OnEnable() {
    tuning_ = VehicleTuningTable::Find(tuningName);
    if (!tuning_) spdlog::error("VehicleController on '{}': no vehicle tuning named '{}'", name(), tuningName);
    if (!body()) spdlog::error("VehicleController on '{}': the object has no Rigidbody", name());
    applyTuningToBody();
    world_ = &scene().system<PhysicsWorld>();
    world_->AddVehicle(*this);
}

void VehicleController::OnDisable() {
    if (!world_) return;
    PhysicsWorld* w = world_;
    world_ = nullptr;
    w->RemoveVehicle(*this);
}

void VehicleController::DropVehicle(PhysicsWorld& world) {
    if (vehicle_) world.bullet().removeAction(vehicle_.get());
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
    grounded_.clear();
}

void VehicleController::AttachVehicle(PhysicsWorld& world) {
    Rigidbody* rb = body();
    btRigidBody* b = rb ? world.bodyOf(*rb) : nullptr;
    if (vehicle_ && b == chassis_) return;
    DropVehicle(world);
    if (!b || !tuning_) return;
    world.KeepAwake(*rb);
    stillSteps_ = 0;
    const VehicleTuning& t = *tuning_;

    raycaster_ = std::make_unique<SolidGroundRaycaster>(world, b);
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspensionStiffness;
    bt.m_suspensionCompression = t.dampingCompression;
    bt.m_suspensionDamping = t.dampingRelaxation;
    bt.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
    bt.m_frictionSlip = t.frictionSlip;
    bt.m_maxSuspensionForce = t.maxSuspensionForce;
    vehicle_ = std::make_unique<SleepingVehicle>(bt, b, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);

    // Wheel positions are given at ride height: mount each one higher by the average static
    // compression so the body settles where the model expects it.
    const float sag = 9.81f / (static_cast<float>(t.wheels.size()) * t.suspensionStiffness);
    const float mount = std::max(0.0f, t.suspensionRestLength - sag);
    for (const WheelTuning& w : t.wheels) {
        const Vec3 cs = w.position + Vec3(0.0f, mount, 0.0f) - t.centerOfMass;
        btWheelInfo& wi = vehicle_->addWheel(ToBt(cs), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             t.suspensionRestLength, w.radius, bt, w.steer != 0.0f);
        wi.m_rollInfluence = t.rollInfluence;
        wi.m_wheelsDampingCompression = t.dampingCompression;
        wi.m_wheelsDampingRelaxation = t.dampingRelaxation;
    }
    vehicle_->resetSuspension();
    world.bullet().addAction(vehicle_.get());
    chassis_ = b;
}

float VehicleController::speed() const {
    if (!chassis_) return 0.0f;
    const btVector3 fwd = chassis_->getCenterOfMassTransform().getBasis().getColumn(2);
    return static_cast<float>(chassis_->getLinearVelocity().dot(fwd));
}

int VehicleController::wheelCount() const { return vehicle_ ? vehicle_->getNumWheels() : 0; }

bool VehicleController::isGrounded(int wheel) const {
    if (!vehicle_ || wheel < 0 || wheel >= static_cast<int>(grounded_.size())) return false;
    return grounded_[static_cast<size_t>(wheel)];
}

int VehicleController::groundedWheels() const {
    int n = 0;
    for (int i = 0; i < wheelCount(); ++i) n += isGrounded(i) ? 1 : 0;
    return n;
}

void VehicleController::BeforeStep(float dt) {
    if (!vehicle_ || !tuning_ || !chassis_) return;
    const VehicleTuning& t = *tuning_;

    VehicleControls c = controls;
    if (!canControl) {
        c = VehicleControls{};
        c.brake = 1.0f;
        c.handbrake = true;
    }
    c.steer = std::isfinite(c.steer) ? std::clamp(c.steer, -1.0f, 1.0f) : 0.0f;
    c.throttle = std::isfinite(c.throttle) ? std::clamp(c.throttle, -1.0f, 1.0f) : 0.0f;
    c.brake = std::isfinite(c.brake) ? std::clamp(c.brake, 0.0f, 1.0f) : 0.0f;

    // Nobody asks it to move: once it has settled it may sleep. Asleep, a control or anything
    // that woke the body (a contact, the game moving it) brings it back.
    idle_ = !canControl || (std::abs(c.throttle) < 0.02f && std::abs(c.steer) < 0.02f);
    if (!idle_) wakeUp();
    if (asleep()) return;

    const float v = speed();
    const float still = t.standstillSpeed;
    // The gearbox changes direction only near standstill; pushing against the motion brakes.
    if (!reverse_ && c.throttle < -t.reverseDeadZone && v < still) reverse_ = true;
    if (reverse_ && c.throttle > t.reverseDeadZone && v > -still) reverse_ = false;
    direction = reverse_ ? -1 : 1;
    const float drive = reverse_ ? std::max(0.0f, -c.throttle) : std::max(0.0f, c.throttle);
    const float against = reverse_ ? std::max(0.0f, c.throttle) : std::max(0.0f, -c.throttle);
    const float brake = std::max(c.brake, against);

    const float speedAbs = std::abs(v);
    const int gears = static_cast<int>(t.forwardGears.size());
    if (reverse_) {
        gear_ = 0;
    } else {
        while (gear_ < gears - 1 && speedAbs > t.shiftUp * t.forwardGears[gear_].topSpeed) ++gear_;
        while (gear_ > 0 && speedAbs < t.shiftDown * t.forwardGears[gear_ - 1].topSpeed) --gear_;
    }
    const GearTuning& g = reverse_ ? t.reverseGear : t.forwardGears[static_cast<size_t>(gear_)];
    // Governed engine: full pull up to the governed share of the gear's top speed, none at it.
    const float governor = std::clamp((g.topSpeed - speedAbs) / (t.governorShare * g.topSpeed), 0.0f, 1.0f);
    const bool driving = drive > t.pedalDeadZone && brake < t.pedalDeadZone && canControl;
    const float force = driving ? drive * g.force * governor * (reverse_ ? -1.0f : 1.0f) : 0.0f;

    // Brakes are impulse limits per wheel and step in Bullet: turn decelerations into those.
    const int n = vehicle_->getNumWheels();
    int driven = 0, handbraked = 0;
    for (const WheelTuning& w : t.wheels) {
        driven += w.drive ? 1 : 0;
        handbraked += w.handbrake ? 1 : 0;
    }
    const float mass = 1.0f / std::max(chassis_->getInvMass(), 1e-6f);
    const float perWheel = mass * dt / static_cast<float>(n);
    // Standstill with no pull, or parked: held firmly so it neither creeps nor rolls.
    const bool held = !canControl || (!driving && speedAbs < still);
    float common = brake * t.brakeDeceleration * perWheel;
    // Off the throttle the engine brakes it (a farm machine's drive holds back hard) on top of
    // the tyres' drag: it slows to a stop within a few seconds instead of rolling on.
    if (!driving) common = std::max(common, t.coastDeceleration * perWheel);
    if (held) common = std::max(common, t.holdDeceleration * perWheel);
    if (held) holdAgainstSlope(t.holdDeceleration * mass);
    const float handbrake =
        c.handbrake && handbraked > 0 ? t.handbrakeDeceleration * mass * dt / static_cast<float>(handbraked) : 0.0f;

    for (int i = 0; i < n; ++i) {
        const WheelTuning& w = t.wheels[static_cast<size_t>(i)];
        // Bullet's wheel either drives or brakes in a step, never both.
        const bool pulls = w.drive && force != 0.0f;
        vehicle_->applyEngineForce(pulls ? force / static_cast<float>(driven) : 0.0f, i);
        float b = pulls ? 0.0f : common;
        if (w.handbrake) b = std::max(b, handbrake);
        if (pulls && w.handbrake && handbrake > 0.0f) {
            vehicle_->applyEngineForce(0.0f, i);
            b = handbrake;
        }
        vehicle_->setBrake(b, i);
    }

    // Steering: narrower and turned in more slowly with speed, at a limited rate.
    const float share = std::clamp(speedAbs / t.topForwardSpeed(), 0.0f, 1.0f);
    const float maxAngle = t.maxSteerAngle + (t.steerAngleAtTopSpeed - t.maxSteerAngle) * share;
    // The wheels turn in at the steering rate (a longer hold turns further) and come back to
    // straight ahead at the return rate, so a released key stops the turn promptly.
    const float wanted = c.steer * maxAngle;
    const bool returning = std::abs(wanted) < std::abs(steer_) || wanted * steer_ < 0.0f;
    const float turnIn = t.steerSpeed + (t.steerSpeedAtTopSpeed - t.steerSpeed) * share;
    steer_ = approach(steer_, wanted, (returning ? t.steerReturnSpeed : turnIn) * dt);
    for (int i = 0; i < n; ++i)
        vehicle_->setSteeringValue(glm::radians(steer_ * t.wheels[static_cast<size_t>(i)].steer), i);
}

// Bullet's raycast vehicle brakes after the step has moved the body, so a held vehicle on a
// slope would creep by gravity's share of every step. Held wheels act like static friction:
// cancel gravity along the ground (up to what the hold brake can give).
void VehicleController::holdAgainstSlope(float maxForce) {
    btVector3 normal(0, 0, 0);
    int contacts = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        if (!isGrounded(i)) continue;
        normal += vehicle_->getWheelInfo(i).m_raycastInfo.m_contactNormalWS;
        ++contacts;
    }
    if (contacts < 3 || normal.length2() < 1e-6f) return;
    normal.normalize();
    // Nearly still: lock the motion along the ground and all turning outright, or the wheels'
    // separate friction and spring impulses keep the body rocking by fractions of a millimetre.
    // The springs still move it along the normal, so it settles on them.
    const btVector3 v = chassis_->getLinearVelocity();
    const btVector3 vAlong = v - normal * normal.dot(v);
    if (vAlong.length() < tuning_->standstillSpeed) {
        chassis_->setLinearVelocity(normal * normal.dot(v));
        chassis_->setAngularVelocity(btVector3(0, 0, 0));
    }
    const btVector3 g = chassis_->getGravity();
    btVector3 along = (g - normal * normal.dot(g)) * (1.0f / std::max(chassis_->getInvMass(), 1e-6f));
    if (along.length() > maxForce) along *= maxForce / along.length();
    chassis_->applyCentralForce(-along);
}

bool VehicleController::asleep() const { return chassis_ && !chassis_->isActive(); }

void VehicleController::fallAsleep() {
    // Bullet puts it to sleep at the end of the next step, with whatever rests against it
    // (an island sleeps whole or not at all); its velocities are zeroed there.
    if (chassis_->getActivationState() == DISABLE_DEACTIVATION) chassis_->forceActivationState(ACTIVE_TAG);
    chassis_->setSleepingThresholds(0.5f, 0.5f);
    chassis_->setDeactivationTime(1e6f);
}

void VehicleController::wakeUp() {
    stillSteps_ = 0;
    if (chassis_->getActivationState() != DISABLE_DEACTIVATION) chassis_->forceActivationState(DISABLE_DEACTIVATION);
}

void VehicleController::AfterStep() {
    if (!vehicle_ || asleep()) return;
    const int n = vehicle_->getNumWheels();
    // Read before the wheel transforms are refreshed: Bullet clears the contact flag there.
    grounded_.assign(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) grounded_[static_cast<size_t>(i)] = vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    for (int i = 0; i < n && i < static_cast<int>(wheels.size()); ++i) {
        Transform* w = wheels[static_cast<size_t>(i)].get();
        if (!w) continue;
        vehicle_->updateWheelTransform(i, false);
        const btTransform& wt = vehicle_->getWheelInfo(i).m_worldTransform;
        w->SetPositionAndRotation(FromBt(wt.getOrigin()), glm::normalize(FromBt(wt.getRotation())));
    }

    // Settled: within a centimetre and a tenth of a degree of one pose for half a second, on
    // its wheels. The springs keep a held vehicle trembling by a residue of g·dt, so speed is
    // no test of rest; the pose is.
    const btTransform& frame = chassis_->getCenterOfMassTransform();
    const Vec3 pos = FromBt(frame.getOrigin());
    const Quat rot = FromBt(frame.getRotation());
    if (!idle_ || groundedWheels() < 3 || glm::distance(pos, restPos_) > 0.01f ||
        std::abs(glm::dot(rot, restRot_)) < 0.9999996f) {
        wakeUp();
        restPos_ = pos;
        restRot_ = rot;
        return;
    }
    if (++stillSteps_ == kStepsToSettle) fallAsleep();
}

void VehicleController::DumpFields(nlohmann::json& out) const {
    Behaviour::DumpFields(out);
    out["canControl"] = canControl;
    out["direction"] = direction;
}

}  // namespace hm
