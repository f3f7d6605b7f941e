#pragma once
// A capsule: a cylinder with round ends, standing along one of the object's local axes (y by
// default). Round in the other two, so what runs into it slides off instead of catching on a
// corner: a tree's trunk, a post. `height` is end to end, round ends included; the radius is
// scaled by the larger of the other two axes' scales, the height by its own axis's scale.
#include "platform/physics/Collider.h"

namespace hm {

class CapsuleCollider : public Collider {
    HM_COMPONENT(CapsuleCollider, Collider)
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other) = default;
    CapsuleCollider(float radius, float height, const Vec3& center = Vec3(0.0f), Axis axis = Axis::Y);

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Axis axis() const { return axis_; }
    void setAxis(Axis a);

    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis axis_ = Axis::Y;
};

}  // namespace hm
