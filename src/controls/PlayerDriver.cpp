#include "controls/PlayerDriver.h"

#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace hm {

void PlayerDriver::FixedUpdate() {
    auto* car = gameObject().GetComponent<VehicleController>();
    if (!car || !car->canControl || !car->isActiveAndEnabled()) return;
    car->controls.steer = car->tuning() ? heldSteer(Input::GetAxisRaw("Horizontal"), *car->tuning(), Time::fixedDeltaTime())
                                        : Input::GetAxis("Horizontal");
    car->controls.throttle = pedal(Input::GetAxis("Vertical"), Input::GetAxisRaw("Vertical"));
    car->controls.brake = Input::GetButton("Brake") ? 1.0f : 0.0f;
    car->controls.handbrake = Input::GetButton("Handbrake");
}

float PlayerDriver::pedal(float ramped, float raw) {
    // A pressed key opens the throttle over the ramp's moment, but one let go closes it at
    // once, as a foot off a pedal does: the engine braking starts when the key comes up.
    return std::abs(raw) < std::abs(ramped) ? raw : ramped;
}

float PlayerDriver::heldSteer(float raw, const VehicleTuning& t, float dt) {
    // The longer a direction is held, the further it steers (the vehicle's tuning says how
    // much a tap asks for and how long a hold takes to reach full lock); letting go or turning
    // the other way starts over.
    const int side = raw > 0.0f ? 1 : raw < 0.0f ? -1 : 0;
    hold_ = side != 0 && side == side_ ? hold_ + dt : 0.0f;
    side_ = side;
    const float build = t.steerBuildSeconds > 0.0f
                            ? std::min(1.0f, t.steerTapShare + (1.0f - t.steerTapShare) * hold_ / t.steerBuildSeconds)
                            : 1.0f;
    return raw * build;
}

void PlayerDriver::Seat(SceneObject& vehicle, bool player) {
    if (auto* d = vehicle.GetComponent<PlayerDriver>()) d->setEnabled(player);
    if (auto* car = vehicle.GetComponent<VehicleController>()) car->controls = {};
}

}  // namespace hm
