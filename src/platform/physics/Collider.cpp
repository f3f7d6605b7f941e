/*
 * Keeps collider settings in step with the physics world and builds Bullet shapes from them.
 * Between OnEnable and OnDisable world_ is set, and a setter that really changes a value reports
 * it through Changed. Outside that span setters only store, and CreateShape reads the stored
 * values when it is called. Shapes use the size of the scale and ignore its sign, so a mirrored
 * object gets the same volume.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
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
    PhysicsWorld* w = world_;
    // Cleared before the removal, so while RemoveCollider runs this collider already answers null
    // for its body and false for inWorld, and its setters no longer reach the world.
    world_ = nullptr;
    w->RemoveCollider(*this);
}

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center, bool trigger) : size_(size) {
    setCenter(center);
    setIsTrigger(trigger);
}

void BoxCollider::setSize(const Vec3& s) {
    // Zero is allowed, as CreateShape gives a flat side a minimum thickness. NaN needs the
    // isfinite test because it passes every "< 0" check.
    if (!(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) || s.x < 0 || s.y < 0 || s.z < 0) {
        spdlog::error("BoxCollider: size ({}, {}, {}) is not valid (kept)", s.x, s.y, s.z);
        return;
    }
    if (size_ == s) return;
    size_ = s;
    Changed();
}

void BoxCollider::setCornerRadius(float r) {
    if (!std::isfinite(r) || r < 0) {
        spdlog::error("BoxCollider: corner radius {} is not valid (kept)", r);
        return;
    }
    if (cornerRadius_ == r) return;
    cornerRadius_ = r;
    Changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    // Bullet keeps a collision margin inside the box; a tiny floor keeps flat boxes valid.
    const Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(0.005f));
    // Limited to the smaller horizontal half extent, so arcs never cross. Size (2, 1, 1) at scale
    // 1 with radius 0.8 gives half (1, 0.5, 0.5) and round 0.5: the short ends become half
    // circles.
    const float round = std::min({cornerRadius_ * std::max(std::abs(scale.x), std::abs(scale.z)), half.x, half.z});
    if (round > 0.0f) {
        // The hull of the rounded rectangle's arcs at the top and the bottom. Bullet grows a
        // hull by its margin all round, so the points stand that far inside the surface.
        constexpr int kArc = 6;  // points on each corner's quarter circle
        // At most half of round and of half.y, so the inset radius and height stay positive. With
        // round 0.5 and half.y 0.5 the margin is 0.04 and r is 0.46.
        const float margin = std::min(0.04f, std::min(half.y, round) * 0.5f);
        auto hull = std::make_unique<btConvexHullShape>();
        const float r = round - margin;
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 picks the x side and bit 1 the z side: corner 0 is (-, -), corner 3 is (+, +).
            const float sx = corner & 1 ? 1.0f : -1.0f, sz = corner & 2 ? 1.0f : -1.0f;
            const float cx = sx * (half.x - round), cz = sz * (half.z - round);
            for (int k = 0; k <= kArc; ++k) {
                // Steps of 15 degrees from 0 to 90, both ends included: 7 points an arc, 56 in the
                // whole hull.
                const float a = 1.5707963f * static_cast<float>(k) / kArc;
                const float x = cx + sx * r * std::cos(a), z = cz + sz * r * std::sin(a);
                // false puts off the bounds update, which recalcLocalAabb then does once for all
                // points.
                for (float y : {-(half.y - margin), half.y - margin}) hull->addPoint(btVector3(x, y, z), false);
            }
        }
        hull->recalcLocalAabb();
        hull->setMargin(margin);
        return hull;
    }
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin shrinks with the thinnest side: a half extent of 0.005 gets 0.0025.
    box->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return box;
}

CapsuleCollider::CapsuleCollider(float radius, float height, const Vec3& center, Axis axis) : axis_(axis) {
    // An invalid radius or height is refused by its setter, leaving the defaults 0.5 and 2.
    setRadius(radius);
    setHeight(height);
    setCenter(center);
}

void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) {
        spdlog::error("CapsuleCollider: radius {} is not valid (kept)", r);
        return;
    }
    if (radius_ == r) return;
    radius_ = r;
    Changed();
}

void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h) || h < 0) {
        spdlog::error("CapsuleCollider: height {} is not valid (kept)", h);
        return;
    }
    if (height_ == h) return;
    height_ = h;
    Changed();
}

void CapsuleCollider::setAxis(Axis a) {
    if (axis_ == a) return;
    axis_ = a;
    Changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
    const int along = static_cast<int>(axis_);
    const Vec3 s = glm::abs(scale);
    // The remainder wraps round to the other two axes: for Y (1) they are z (2) and x (0). With
    // radius 0.5, height 2 and scale (1, 2, 3), across is 3, r is 1.5 and straight is 4 - 3 = 1,
    // so the capsule is 4 long end to end.
    const float across = std::max(s[(along + 1) % 3], s[(along + 2) % 3]);
    const float r = std::max(radius_ * across, 0.005f);
    // Bullet's capsule is measured between the centres of its round ends; a height shorter
    // than its width is a ball.
    const float straight = std::max(height_ * s[along] - 2.0f * r, 0.0f);
    // Bullet has a separate class for each axis; the plain btCapsuleShape stands along y.
    switch (axis_) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, straight);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, straight);
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

}  // namespace hm
