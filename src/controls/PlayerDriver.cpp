#include "controls/PlayerDriver.h"

#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void PlayerDriver::FixedUpdate() {
    auto* car = gameObject().GetComponent<VehicleController>();
    if (!car || !car->canControl || !car->isActiveAndEnabled()) return;
    car->controls.steer = Input::GetAxis("Horizontal");
    car->controls.throttle = Input::GetAxis("Vertical");
    car->controls.brake = Input::GetButton("Brake") ? 1.0f : 0.0f;
    car->controls.handbrake = Input::GetButton("Handbrake");
}

void PlayerDriver::Seat(SceneObject& vehicle, bool player) {
    if (auto* d = vehicle.GetComponent<PlayerDriver>()) d->setEnabled(player);
    if (auto* car = vehicle.GetComponent<VehicleController>()) car->controls = {};
}

}  // namespace hm
