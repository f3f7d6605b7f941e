// The turning circle the guide works out for each machine is the one it drives: at full lock
// on flat ground, at walking pace and up to its top speed, the fixed axle's middle goes round
// at that radius (the lock narrows with speed, so the circle widens).
#include <gtest/gtest.h>

#include <cmath>

#include "guidance/TurnCircle.h"
#include "platform/physics/PhysicsFixture.h"

namespace hm {
namespace {

class DrivenCircle : public test::PhysicsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DrivenCircle, MatchesTheWorkedOutCircleAtEverySpeed) {
    for (float share : {0.15f, 0.4f, 0.7f, 0.95f}) {
        SceneObject* v = nullptr;
        Load([&](Scene& s) {
            Ground(s);
            v = Vehicle(s, GetParam(), Vec3(0, 0.05f, 0));
        });
        VehicleController* car = Car(v);
        Run(50);
        ASSERT_TRUE(car->ready());
        const VehicleTuning& t = *car->tuning();
        const float want = share * t.topForwardSpeed();
        const auto hold = [&](float steer) {
            car->controls = {};
            car->controls.steer = steer;
            car->controls.throttle = car->speed() < want ? 1.0f : 0.0f;
            Run(1);
        };
        for (int i = 0; i < 1500 && car->speed() < want * 0.98f; ++i) hold(0.0f);
        for (int i = 0; i < 150; ++i) hold(1.0f);  // into the turn and settled on it
        // The radius it drives now: the fixed axle's pace over the body's rate of turn.
        float lo = 1e9f, hi = 0.0f, worked = 0.0f;
        Vec3 was = v->transform().TransformPoint({0, 0, TurnCircle::Of(t, 0).pivot.y});
        Vec3 heading = v->transform().forward();
        for (int i = 0; i < 100; ++i) {
            hold(1.0f);
            const TurnCircle c = TurnCircle::Of(t, car->speed());
            const Vec3 p = v->transform().TransformPoint({c.pivot.x, 0, c.pivot.y});
            const Vec3 f = v->transform().forward();
            const float turned = std::fabs(std::atan2(heading.z * f.x - heading.x * f.z, heading.x * f.x + heading.z * f.z));
            const float r = glm::length(Vec2(p.x - was.x, p.z - was.z)) / std::max(turned, 1e-6f);
            was = p;
            heading = f;
            lo = std::min(lo, r / c.radius);
            hi = std::max(hi, r / c.radius);
            worked = c.radius;
        }
        // The tyres slip a little, so it drives a shade wider (3-15% here), never tighter: a
        // target the guide calls too close to turn in is.
        EXPECT_GT(lo, 0.98f) << share << " of top speed, " << worked << " m worked out";
        EXPECT_LT(hi, 1.2f) << share << " of top speed, " << worked << " m worked out";
    }
}

// Whether a turn at full lock toward a target passes it by, for each machine's own lock and
// wheelbase at its speed: the harvesters (longer, steering at the back, a narrow lock at
// speed) miss a gate the tractor turns in to, and slowing down widens the lock for either.
TEST(TurnCircleTable, ATargetInsideTheTurnAtItsSpeedIsTooClose) {
    constexpr float kPickup = 1.8f, kGate = 4.5f;  // half the pick-up point's and a gate's volume
    struct Case {
        const char* machine;
        float bearing;  // degrees clockwise from the heading
        float metres;   // from the vehicle's middle
        float kmh;
        float volume;   // half the target's volume
        bool tooClose;
        const char* where;
    } cases[] = {
        {"tractor", 90, 5, 25, kPickup, true, "a pick-up point 5 m to the right at speed"},
        {"tractor", -90, 5, 25, kPickup, true, "the same on the left"},
        {"tractor", 90, 5, 0, kPickup, false, "the same standing: the full lock turns in"},
        {"tractor", 90, 14, 25, kPickup, false, "14 m to the right: outside the turn"},
        {"tractor", 0, 5, 25, kPickup, false, "straight ahead"},
        {"tractor", 120, 4, 25, kPickup, true, "just behind on the right"},
        {"tractor", 90, 10, 18, kGate, false, "a gate 10 m to the right"},
        {"wheat_harvester", 90, 10, 18, kGate, true, "the harvester at the same gate"},
        {"corn_harvester", -90, 10, 18, kGate, true, "the corn harvester, on the left"},
        {"wheat_harvester", 90, 10, 0, kGate, false, "the harvester standing"},
        {"wheat_harvester", 90, 20, 18, kGate, true, "20 m to the right: still inside its turn at speed"},
        {"wheat_harvester", 90, 34, 18, kGate, false, "34 m to the right: outside it"},
    };
    for (const Case& c : cases) {
        const VehicleTuning* t = VehicleTuningTable::Find(c.machine);
        ASSERT_TRUE(t) << c.machine;
        const float a = glm::radians(c.bearing);
        const Vec2 local(c.metres * std::sin(a), c.metres * std::cos(a));
        const TurnCircle circle = TurnCircle::Of(*t, c.kmh / 3.6f);
        EXPECT_EQ(circle.TooClose(local, c.volume + 0.5f * t->bodySize.x), c.tooClose)
            << c.where << " (" << c.machine << ", radius " << circle.radius << " m)";
    }
}

INSTANTIATE_TEST_SUITE_P(Farm, DrivenCircle, ::testing::Values("tractor", "wheat_harvester", "corn_harvester"));

}  // namespace
}  // namespace hm
