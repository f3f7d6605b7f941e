/*
 * Holds a body's settings and passes them on to the physics world, which owns the Bullet body.
 * Setters store the value here first, so it survives while no body exists, then ask the world for
 * a rebuild. Velocity, force and pose calls instead look the Bullet body up afresh and act on it
 * directly. Without one, velocities fall back to the pending values and poses to the transform.
 * OnEnable and OnDisable set and clear the world pointer that all of this depends on.
 */
#include "platform/physics/Rigidbody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Pending velocities are left out, so a copy starts at rest, and the null world keeps it from
// touching Bullet until its own OnEnable registers it.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      centerOfMass_(o.centerOfMass_),
      linearDamping_(o.linearDamping_),
      angularDamping_(o.angularDamping_),
      friction_(o.friction_),
      world_(nullptr) {}

void Rigidbody::changed() {
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::setMass(float kg) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(kg) || kg <= 0.0f) {
        spdlog::error("Rigidbody: mass {} is not valid (kept {})", kg, mass_);
        return;
    }
    if (kg == mass_) return;
    mass_ = kg;
    changed();
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    pendingVelocity_ = pendingAngular_ = Vec3(0.0f);
    // Not left to changed(): a deferred rebuild would see only the final flag and miss an on-off
    // switch between two steps.
    if (world_) world_->ApplyKinematic(*this);
}

void Rigidbody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    changed();
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    if (!finite(local)) return;
    if (local == centerOfMass_) return;
    centerOfMass_ = local;
    changed();
}

void Rigidbody::setDamping(float linear, float angular) {
    linearDamping_ = std::clamp(linear, 0.0f, 1.0f);
    angularDamping_ = std::clamp(angular, 0.0f, 1.0f);
    changed();
}

void Rigidbody::setFriction(float f) {
    if (!std::isfinite(f)) return;
    // Clamped before the comparison, so 1.5 on a body already at 1 causes no rebuild.
    f = std::clamp(f, 0.0f, 1.0f);
    if (f == friction_) return;
    friction_ = f;
    changed();
}

Vec3 Rigidbody::velocity() const {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) return FromBt(b->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (!finite(v) || isKinematic_) return;
    pendingVelocity_ = v;
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) {
        b->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping Bullet body.
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) return FromBt(b->getAngularVelocity());
    return pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!finite(w) || isKinematic_) return;
    pendingAngular_ = w;
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

// Unlike a velocity, a force is not kept for later: with no body it is dropped.
void Rigidbody::AddForce(const Vec3& f) {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) {
        b->applyCentralForce(ToBt(f));
        b->activate(true);
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p) {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) {
        // Bullet wants the lever arm from the centre of mass in world axes, not a point; a push at
        // the centre itself gives no torque.
        b->applyForce(ToBt(f), ToBt(p) - b->getCenterOfMassPosition());
        b->activate(true);
    }
}

Vec3 Rigidbody::position() const {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) {
        const btTransform& t = b->getCenterOfMassTransform();
        // Bullet's pose is that of the centre of mass, so the object's origin lies at minus that
        // offset in body space. With an offset of (0, -0.5, 0) and an unrotated body centred at
        // height 1, the origin is at 1.5.
        return FromBt(t * ToBt(-centerOfMass_));
    }
    return const_cast<Rigidbody*>(this)->transform().position();
}

Quat Rigidbody::rotation() const {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) return FromBt(b->getCenterOfMassTransform().getRotation());
    return const_cast<Rigidbody*>(this)->transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = world_ ? world_->bodyOf(*this) : nullptr) return FromBt(b->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

bool Rigidbody::inWorld() const { return world_ && world_->bodyOf(*this) != nullptr; }

void Rigidbody::OnEnable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!world_) return;
    PhysicsWorld* w = world_;
    // Cleared before the removal, so a call arriving during it finds no world and uses the stored
    // values.
    world_ = nullptr;
    w->RemoveBody(*this);
    pendingVelocity_ = pendingAngular_ = Vec3(0.0f);
}

}  // namespace hm
