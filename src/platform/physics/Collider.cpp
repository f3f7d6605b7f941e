/*
 * Holds a collider's settings and links it to its scene's physics world. A setter stores the value
 * and calls Changed, which has the world mark the collider for a later rebuild. world_ is set from
 * OnEnable to OnDisable; edits outside that span are just stored, and count once the collider
 * registers.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace hm {

// A copy carries the settings only; it registers itself when it wakes.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger_(other.isTrigger_), center_(other.center_), world_(nullptr) {}

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    Changed();
}

void Collider::setCenter(const Vec3& c) {
    if (center_ == c) return;
    center_ = c;
    Changed();
}

void Collider::Changed() {
    if (world_) world_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return world_ ? world_->attachedBody(*this) : nullptr; }

bool Collider::inWorld() const { return world_ && world_->hasCollider(*this); }

void Collider::OnEnable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (!world_) return;
    // world_ is cleared first, so handlers of the exit events that the removal sends already see
    // inWorld() as false.
    PhysicsWorld* w = world_;
    world_ = nullptr;
    w->RemoveCollider(*this);
}

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center, bool trigger) : size_(size) {
    setCenter(center);
    setIsTrigger(trigger);
}

void BoxCollider::setSize(const Vec3& s) {
    // Zero is accepted, since CreateShape gives flat boxes a minimum thickness.
    if (!(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) || s.x < 0 || s.y < 0 || s.z < 0) {
        spdlog::error("BoxCollider: size ({}, {}, {}) is not valid (kept)", s.x, s.y, s.z);
        return;
    }
    if (size_ == s) return;
    size_ = s;
    Changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    // Bullet keeps a collision margin inside the box; a tiny floor keeps flat boxes valid.
    const Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(0.005f));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // A box of 1 x 1 x 0.02 has a smallest half extent of 0.01, so its margin is 0.005, not 0.04.
    box->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return box;
}

}  // namespace hm
