#pragma once
// A box volume: centre and size in the object's local space, scaled by the object's scale.
#include "platform/physics/Collider.h"

namespace hm {

class BoxCollider : public Collider {
    HM_COMPONENT(BoxCollider, Collider)
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f), bool trigger = false);

    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);

    // Rounds the box's upright edges (seen from above, a rounded rectangle) by this many metres
    // before the object's scale: what brushes one of its corners slides round it.
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r);

    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;

private:
    Vec3 size_{1.0f};
    float cornerRadius_ = 0.0f;
};

}  // namespace hm
