#pragma once
// The circle a machine drives with its wheels at full lock, at the speed it goes now: what a
// turn toward a target can reach. Its centre stands beside the fixed axle (the rear one on the
// tractor, the front one on the harvesters, which steer at the back), its radius is the
// wheelbase over the tangent of the lock the speed allows (the lock narrows with speed). The
// tyres slip a little, so a machine drives a shade wider, never tighter. A target well inside
// it is passed by, round and round, however hard the player turns toward it.
#include "platform/base/Math.h"

namespace hm {

struct VehicleTuning;

struct TurnCircle {
    Vec2 pivot{0.0f};  // the fixed axle's middle, in the vehicle's own x (right) and z (ahead)
    float radius = 0.0f;

    // At `speed` m/s forward (backing up, the lock at standstill).
    static TurnCircle Of(const VehicleTuning& t, float speed);
    // Whether a turn at full lock toward `local` (vehicle space, x right, z ahead) passes it by
    // farther than `reach`: it lies inside the circle on its side by more than that. `margin`
    // widens the circle (a hint once shown stays up until the target is clear by it).
    bool TooClose(Vec2 local, float reach, float margin = 0.0f) const;
};

}  // namespace hm
