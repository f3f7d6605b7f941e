#pragma once
// The player's hands on a vehicle: the driving axes and the brake buttons written into the
// vehicle's controls every physics step while the vehicle has control. The vehicle only reads
// its controls; another driver (the autopilot) takes it over by switching this off and hands it
// back by switching it on.
#include "platform/scene/Component.h"

namespace hm {

class VehicleController;
struct VehicleTuning;

class PlayerDriver : public Behaviour {
    HM_COMPONENT(PlayerDriver, Behaviour)
public:
    void FixedUpdate() override;

    // Gives the vehicle to the player's driver (true) or takes it away (false); the controls
    // start from rest either way.
    static void Seat(SceneObject& vehicle, bool player);

private:
    static float pedal(float ramped, float raw);
    float heldSteer(float raw, const VehicleTuning& t, float dt);
    float hold_ = 0.0f;  // seconds the current steering direction has been held
    int side_ = 0;
};

}  // namespace hm
