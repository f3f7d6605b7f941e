// The steering keys as the player's driver hands them to each machine, on flat ground: from a
// press the wheels reach most of the lock the speed allows within a moment, and on release
// they come back straight as quickly, at walking pace and at top speed; a turn held at top
// speed stays a turn, with no spin-out and no roll.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/PlayerDriver.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsFixture.h"

namespace hm {
namespace {

class SteeringAnswer : public test::PhysicsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        Load([&](Scene& s) {
            Ground(s);
            vehicle = Vehicle(s, GetParam(), Vec3(0, 0.05f, -100));
            vehicle->AddComponent<PlayerDriver>();
        });
        car = Car(vehicle);
        Run(50);  // settled on its springs
        ASSERT_TRUE(car->ready());
    }
    void TearDown() override {
        Input::ReleaseAll();
        PhysicsTest::TearDown();
    }
    const VehicleTuning& tuning() const { return *car->tuning(); }
    // The lock the vehicle's speed allows now, in degrees.
    float lock() const {
        const float share = std::clamp(std::abs(car->speed()) / tuning().topForwardSpeed(), 0.0f, 1.0f);
        return tuning().maxSteerAngle + (tuning().steerAngleAtTopSpeed - tuning().maxSteerAngle) * share;
    }
    // W on below `ms` and off above it, for a frame.
    void cruise(float ms) {
        Input::FeedKey(KeyCode::W, car->speed() < ms);
        Run(1);
    }
    // Brings it up to `ms` (or its top speed) and holds it there a moment.
    void reach(float ms) {
        for (int i = 0; i < 1000 && car->speed() < std::min(ms, tuning().topForwardSpeed() * 0.97f); ++i) cruise(ms);
        for (int i = 0; i < 25; ++i) cruise(ms);
    }
    // The sideslip: degrees between where the body heads and where it goes, over the ground.
    float slip() const {
        const Vec3 v = car->body()->velocity();
        const Vec3 f = vehicle->transform().forward();
        const Vec2 vf(v.x, v.z), ff(f.x, f.z);
        if (glm::length(vf) < 0.5f) return 0.0f;
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(vf), glm::normalize(ff)), -1.0f, 1.0f)));
    }
    SceneObject* vehicle = nullptr;
    VehicleController* car = nullptr;
};

TEST_P(SteeringAnswer, AKeyTurnsTheWheelsInBrisklyAndLettingGoBringsThemStraight) {
    struct Pace {
        const char* name;
        float ms;  // past the top speed: as fast as it goes
    };
    for (const Pace& pace : {Pace{"walking pace", 6.0f / 3.6f}, Pace{"top speed", 100.0f}}) {
        SCOPED_TRACE(pace.name);
        reach(pace.ms);
        ASSERT_LT(std::abs(car->steerAngle()), 0.5f) << "straight before the press";
        for (KeyCode key : {KeyCode::D, KeyCode::A}) {
            const float side = key == KeyCode::D ? 1.0f : -1.0f;
            Input::FeedKey(key, true);
            float t = 0.0f;
            // Most of the lock: three quarters of what the speed allows.
            for (; t < 2.0f && side * car->steerAngle() < 0.75f * lock(); t += kStep) cruise(pace.ms);
            EXPECT_LE(t, 0.3f) << "seconds to three quarters of the lock (" << lock() << " degrees)";
            for (int i = 0; i < 25; ++i) cruise(pace.ms);
            EXPECT_GT(side * car->steerAngle(), 0.97f * lock()) << "a hold reaches the whole lock";
            Input::FeedKey(key, false);
            float back = 0.0f;
            for (; back < 2.0f && std::abs(car->steerAngle()) > 1.0f; back += kStep) cruise(pace.ms);
            EXPECT_LE(back, 0.2f) << "seconds back to straight ahead";
            for (int i = 0; i < 10; ++i) cruise(pace.ms);
            EXPECT_LT(std::abs(car->steerAngle()), 0.5f) << "and it stays straight";
        }
    }
}

TEST_P(SteeringAnswer, AFullTurnHeldAtTopSpeedStaysATurnWithoutSpinningOut) {
    reach(100.0f);
    const float top = car->speed();
    ASSERT_GT(top, tuning().topForwardSpeed() * 0.95f);
    Input::FeedKey(KeyCode::W, true);
    Input::FeedKey(KeyCode::D, true);
    float worstSlip = 0.0f, minUp = 1.0f, turned = 0.0f;
    int airborne = 0;
    Vec3 heading = vehicle->transform().forward();
    for (int i = 0; i < 300; ++i) {  // six seconds
        Run(1);
        worstSlip = std::max(worstSlip, slip());
        minUp = std::min(minUp, vehicle->transform().up().y);
        airborne += car->groundedWheels() < 4 ? 1 : 0;
        const Vec3 f = vehicle->transform().forward();
        turned += glm::degrees(std::atan2(heading.z * f.x - heading.x * f.z, heading.x * f.x + heading.z * f.z));
        heading = f;
    }
    Input::FeedKey(KeyCode::D, false);
    // A spin-out is the tail swinging past the way it goes: the slip grows and the speed falls.
    EXPECT_LT(worstSlip, 8.0f) << "degrees of sideslip";
    EXPECT_GT(car->speed(), top * 0.6f) << "it drives on round the turn";
    EXPECT_GT(minUp, 0.97f) << "no roll";
    EXPECT_LT(airborne, 10) << "frames with a wheel off the ground";
    EXPECT_GT(turned, 90.0f) << "it turns right";
    // Let go, it comes out of the turn and runs straight.
    for (int i = 0; i < 100; ++i) Run(1);
    const Vec3 f0 = vehicle->transform().forward();
    Run(50);
    const Vec3 f1 = vehicle->transform().forward();
    EXPECT_LT(std::abs(glm::degrees(std::atan2(f0.z * f1.x - f0.x * f1.z, f0.x * f1.x + f0.z * f1.z))), 2.0f)
        << "degrees turned in the second after it settled";
}

INSTANTIATE_TEST_SUITE_P(Farm, SteeringAnswer, ::testing::Values("tractor", "wheat_harvester", "corn_harvester"));

}  // namespace
}  // namespace hm
