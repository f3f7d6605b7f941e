/*
 * Works out a machine's full-lock turning circle from its wheel tuning and tests targets against
 * it. Of builds the circle for one speed; TooClose then needs only that circle and a point in
 * vehicle space.
 */
#include "guidance/TurnCircle.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/VehicleTuning.h"

namespace hm {

TurnCircle TurnCircle::Of(const VehicleTuning& t, float speed) {
    float steered = 0.0f, fixed = 0.0f;
    int ns = 0, nf = 0;
    for (const WheelTuning& w : t.wheels) {
        if (w.steer != 0.0f) {
            steered += w.position.z;
            ++ns;
        } else {
            fixed += w.position.z;
            ++nf;
        }
    }
    TurnCircle c;
    if (ns == 0 || nf == 0) return c;  // nothing steers: no turn at all
    steered /= static_cast<float>(ns);
    fixed /= static_cast<float>(nf);
    c.pivot = {0.0f, fixed};
    const float v = std::max(speed, 0.0f);
    // The lock as the vehicle allows it at this speed (VehicleController narrows it the same way).
    const float share = std::clamp(v / t.topForwardSpeed(), 0.0f, 1.0f);
    const float lock = t.maxSteerAngle + (t.steerAngleAtTopSpeed - t.maxSteerAngle) * share;
    // A wheelbase of 3 m at a 45 degree lock gives a radius of 3 m. The floor of 1 degree keeps
    // the tangent off zero.
    c.radius = std::fabs(steered - fixed) / std::tan(glm::radians(std::max(lock, 1.0f)));
    return c;
}

bool TurnCircle::TooClose(Vec2 local, float reach, float margin) const {
    if (radius <= 0.0f) return false;
    const float side = local.x < 0.0f ? -1.0f : 1.0f;
    const Vec2 centre = pivot + Vec2(side * radius, 0.0f);
    // With radius 6, pivot (0, -1), reach 2 and no margin, a target at (4, 0) is 2.2 from the
    // centre (6, -1); that is under 4, so it is too close.
    return glm::distance(local, centre) < radius + margin - reach;
}

}  // namespace hm
