#pragma once
// The camera rig's vehicle follow camera: told which vehicle to follow, it hands the vehicle
// (and the vehicle's cab-view marker) to every receiver on the rig, and chases the vehicle
// itself when the rig has none.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class FollowTargetReceiver {
public:
    virtual ~FollowTargetReceiver() = default;
    virtual void SetFollowTarget(SceneObject* vehicle, Transform* cabView) = 0;
};

class VehicleFollowCamera : public Behaviour {
    HM_COMPONENT(VehicleFollowCamera, Behaviour)
public:
    std::string cabViewName = "CabView";
    float distance = 10.0f;
    float height = 5.0f;
    float damping = 3.0f;

    void Follow(SceneObject* vehicle);
    SceneObject* following() const { return target_.get(); }
    void LateUpdate() override;

private:
    bool handedOff() const;
    Ref<SceneObject> target_;
};

}  // namespace hm
