#pragma once
// A rigid body: the object (and the colliders on it and under it) moves under Bullet's
// dynamics, or, kinematic, follows its transform and pushes dynamic bodies. Writing the
// object's transform moves the body there at once. Velocities are in metres per second and
// radians per second, in world space.
#include "platform/scene/Component.h"

namespace hm {

class PhysicsWorld;

class Rigidbody : public Component {
    HM_COMPONENT(Rigidbody, Component)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);

    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return isKinematic_; }
    // Switching either way zeroes the linear and angular velocity (on and at once off halts
    // the body where it is).
    void setIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // In the object's local space; a vehicle keeps it low.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& local);
    // Fraction of the velocity lost per second (0..1), as Bullet's damping.
    float linearDamping() const { return linearDamping_; }
    float angularDamping() const { return angularDamping_; }
    void setDamping(float linear, float angular);
    // How much its surface holds what it rubs against (0 slides, 1 grips; Bullet multiplies
    // the two sides', a static collider's being 0.5).
    float friction() const { return friction_; }
    void setFriction(float f);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint);
    // The body's pose now (the object's origin); a transform written a moment ago counts.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void changed();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    Vec3 centerOfMass_{0.0f};
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.05f;
    float friction_ = 0.5f;
    // Velocity set before the body exists in the world; applied when it is built.
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngular_{0.0f};
    PhysicsWorld* world_ = nullptr;
};

}  // namespace hm
