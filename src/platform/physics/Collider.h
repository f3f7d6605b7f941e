#pragma once
// The base of every collider: a volume that blocks rigid bodies or, as a trigger, reports what
// enters and leaves it. A collider on an object with a Rigidbody (or under one) moves with that
// body; any other collider is static. Switching a collider off (or deactivating its object)
// takes it out of contacts and triggers at once.
#include <memory>

#include "platform/scene/Component.h"

class btCollisionShape;

namespace hm {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
    HM_COMPONENT_TYPE(Collider, Behaviour)
public:
    const char* TypeName() const override { return "Collider"; }

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Centre of the volume in the object's local space.
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c);

    // The body this collider moves with, as the physics world sees it now.
    Rigidbody* attachedRigidbody() const;
    // In the physics world (enabled on an active object).
    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape for a given world scale, centred on the origin (the world adds `center`).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;

protected:
    Collider() = default;
    Collider(const Collider& other);
    // Rebuilds the Bullet side after a change of shape, centre or trigger flag.
    void Changed();

private:
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    PhysicsWorld* world_ = nullptr;  // set while registered
};

}  // namespace hm
