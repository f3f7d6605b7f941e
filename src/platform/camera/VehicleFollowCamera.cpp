/*
 * Each late update eases the rig toward a point behind and above the followed vehicle and aims it
 * at the vehicle, unless an enabled receiver on the same object has taken over.
 */
#include "platform/camera/VehicleFollowCamera.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

bool VehicleFollowCamera::handedOff() const {
    for (auto& c : gameObject().components())
        if (dynamic_cast<FollowTargetReceiver*>(c.get()) && c->isEnabledSelf()) return true;
    return false;
}

void VehicleFollowCamera::Follow(SceneObject* vehicle) {
    target_ = vehicle;
    Transform* cab = vehicle ? vehicle->transform().Find(cabViewName) : nullptr;
    // Disabled receivers are told too, so one that is enabled later already has its target.
    for (auto& c : gameObject().components())
        if (auto* r = dynamic_cast<FollowTargetReceiver*>(c.get())) r->SetFollowTarget(vehicle, cab);
}

void VehicleFollowCamera::LateUpdate() {
    SceneObject* v = target_.get();
    if (!v || handedOff()) return;
    const Transform& t = v->transform();
    const Vec3 want = t.position() - t.forward() * distance + Vec3(0, height, 0);
    // At damping 3 a 0.02 s frame covers 6% of the gap; the clamp stops a very long frame from
    // overshooting.
    const float k = std::clamp(damping * Time::deltaTime(), 0.0f, 1.0f);
    transform().setPosition(transform().position() + (want - transform().position()) * k);
    transform().LookAt(t.position() + Vec3(0, height * 0.4f, 0));
}

}  // namespace hm
