// Letting go of the throttle key, as the player's driver hands it to each machine: engine
// braking brings a machine to a stop within a few seconds and a few lengths, from walking
// pace, half speed and top speed, on the flat and downhill; the brake stops it shorter still;
// holding W still takes it to top speed as quickly as before, and up a slope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/PlayerDriver.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsFixture.h"

namespace hm {
namespace {

constexpr float kWalkingPace = 6.0f / 3.6f;
// Grades in degrees, rising the way the machine faces.
constexpr float kFlat = 0.0f;
constexpr float kDownhill = -6.0f;
constexpr float kUphill = 10.0f;

class Coasting : public test::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
    }
    void TearDown() override {
        Input::ReleaseAll();
        PhysicsTest::TearDown();
    }
    // The machine at rest on its springs, facing along a grade of `degrees` (up positive).
    void Place(const std::string& machine, float degrees = kFlat) {
        const Quat tilt = QuatFromEuler(Vec3(-degrees, 0, 0));
        Load([&](Scene& s) {
            SceneObject* g = s.CreateObject("Ground");
            g->transform().SetPositionAndRotation(tilt * Vec3(0, -0.5f, 0), tilt);
            g->AddComponent<BoxCollider>(Vec3(300, 1, 300));
            vehicle = Vehicle(s, machine, tilt * Vec3(0, 0.05f, -130), tilt);
            vehicle->AddComponent<PlayerDriver>();
        });
        car = Car(vehicle);
        Run(50);
        ASSERT_TRUE(car->ready());
    }
    float top() const { return car->tuning()->topForwardSpeed(); }
    // W on below `ms` and off above it, for a frame.
    void cruise(float ms) {
        Input::FeedKey(KeyCode::W, car->speed() < ms);
        Run(1);
    }
    // Up to `ms` (or as near its top speed as it runs), held there a moment, W still down.
    void reach(float ms) {
        ms = std::min(ms, top() * 0.97f);
        for (int i = 0; i < 1500 && car->speed() < ms; ++i) cruise(ms);
        for (int i = 0; i < 25; ++i) cruise(ms);
        Input::FeedKey(KeyCode::W, true);
    }
    struct Stop {
        float seconds = 0.0f, metres = 0.0f;
    };
    // W up (and `key` down, if any): the time and the way until it stands.
    Stop stop(KeyCode key = KeyCode::None) {
        Input::FeedKey(KeyCode::W, false);
        if (key != KeyCode::None) Input::FeedKey(key, true);
        const Vec3 from = vehicle->transform().position();
        Stop s;
        for (; s.seconds < 30.0f && car->speed() > 0.05f; s.seconds += kStep) Run(1);
        s.metres = glm::length(vehicle->transform().position() - from);
        if (key != KeyCode::None) Input::FeedKey(key, false);
        return s;
    }
    SceneObject* vehicle = nullptr;
    VehicleController* car = nullptr;
};

struct Release {
    const char* machine;
    const char* pace;
    float ms;  // past the top speed: as fast as it goes
    float degrees;
    float minSeconds, maxSeconds, minMetres, maxMetres;
};

void PrintTo(const Release& r, std::ostream* os) {
    *os << r.machine << " at " << r.pace << (r.degrees < 0 ? " downhill" : "");
}

class LettingGo : public Coasting, public ::testing::WithParamInterface<Release> {};

TEST_P(LettingGo, TheMachineSlowsBrisklyToAStop) {
    const Release& r = GetParam();
    Place(r.machine, r.degrees);
    reach(r.ms);
    const float from = car->speed();
    const Stop s = stop();
    // Brisk, but braked by the engine, not stopped by a wall.
    EXPECT_GE(s.seconds, r.minSeconds) << "seconds to a stop from " << from * 3.6f << " km/h";
    EXPECT_LE(s.seconds, r.maxSeconds) << "seconds to a stop from " << from * 3.6f << " km/h";
    EXPECT_GE(s.metres, r.minMetres) << "metres rolled on";
    EXPECT_LE(s.metres, r.maxMetres) << "metres rolled on";
    // And it stays stood, downhill too.
    const Vec3 at = vehicle->transform().position();
    Run(100);
    EXPECT_LT(glm::length(vehicle->transform().position() - at), 0.02f) << "it does not creep on";
}

constexpr float kTop = 100.0f;

// Rolled on before the engine braking grew: the tractor 4.0 s and 15.9 m from top speed
// (8.7 s and 34 m downhill), the harvesters 3.2-3.3 s and 9.3-9.9 m.
INSTANTIATE_TEST_SUITE_P(
    Farm, LettingGo,
    ::testing::Values(
        // The tractor from its 28 km/h: 2-3 s and 10-15 m, about three lengths.
        Release{"tractor", "walking pace", kWalkingPace, kFlat, 0.3f, 0.75f, 0.3f, 0.8f},
        Release{"tractor", "half speed", 14.0f / 3.6f, kFlat, 1.0f, 1.7f, 2.0f, 3.6f},
        Release{"tractor", "top speed", kTop, kFlat, 2.0f, 3.0f, 10.0f, 15.0f},
        Release{"tractor", "top speed", kTop, kDownhill, 3.0f, 5.5f, 12.0f, 22.0f},
        // The harvesters from their 19-20 km/h: as soon, and shorter for the lower speed.
        Release{"wheat_harvester", "walking pace", kWalkingPace, kFlat, 0.3f, 0.75f, 0.3f, 0.8f},
        Release{"wheat_harvester", "half speed", 10.0f / 3.6f, kFlat, 0.8f, 1.4f, 1.2f, 2.2f},
        Release{"wheat_harvester", "top speed", kTop, kFlat, 2.0f, 3.0f, 5.0f, 9.0f},
        Release{"wheat_harvester", "top speed", kTop, kDownhill, 3.0f, 5.5f, 8.0f, 16.0f},
        Release{"corn_harvester", "walking pace", kWalkingPace, kFlat, 0.3f, 0.75f, 0.3f, 0.8f},
        Release{"corn_harvester", "half speed", 9.5f / 3.6f, kFlat, 0.8f, 1.4f, 1.2f, 2.2f},
        Release{"corn_harvester", "top speed", kTop, kFlat, 2.0f, 3.0f, 5.0f, 9.0f},
        Release{"corn_harvester", "top speed", kTop, kDownhill, 3.0f, 5.5f, 8.0f, 16.0f}));

class EachMachine : public Coasting, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachMachine, TheBrakeStopsItShorterThanLettingGo) {
    Place(GetParam());
    reach(kTop);
    const Stop coasted = stop();
    reach(kTop);
    const Stop braked = stop(KeyCode::S);
    EXPECT_LT(braked.metres, coasted.metres * 0.8f);
    EXPECT_LT(braked.seconds, coasted.seconds * 0.8f);
}

// Letting go never touches the pull: from rest to top speed takes what it took before the
// engine braking grew (the tractor 4.5 s, the harvesters 7.7-7.9 s to 97 % of it).
TEST_P(EachMachine, HeldWTakesItToTopSpeedAsQuicklyAsBefore) {
    Place(GetParam());
    Input::FeedKey(KeyCode::W, true);
    float t = 0.0f;
    for (; t < 20.0f && car->speed() < top() * 0.97f; t += kStep) Run(1);
    const float before = std::string(GetParam()) == "tractor" ? 4.5f : 7.9f;
    EXPECT_LE(t, before * 1.1f) << "seconds to 97 % of " << top() * 3.6f << " km/h";
    EXPECT_GE(t, before * 0.8f) << "no quicker either: the same engine";
}

INSTANTIATE_TEST_SUITE_P(Farm, EachMachine, ::testing::Values("tractor", "wheat_harvester", "corn_harvester"));

// Up a 10 degree grade (the farm's own ground is flat), the tractor pulls away from rest and
// climbs on as before; let go there, it stops and stands rather than rolling back.
TEST_F(Coasting, TheTractorClimbsASlopeAndStandsOnItWhenLetGo) {
    Place("tractor", kUphill);
    const Vec3 from = vehicle->transform().position();
    Input::FeedKey(KeyCode::W, true);
    Run(250);  // five seconds
    const float climbed = vehicle->transform().position().y - from.y;
    EXPECT_GT(car->speed(), 10.0f / 3.6f) << "still climbing at a good pace";
    EXPECT_GT(climbed, 2.0f) << "metres climbed in 5 s";
    stop();
    const Vec3 at = vehicle->transform().position();
    Run(150);
    EXPECT_LT(glm::length(vehicle->transform().position() - at), 0.02f) << "it does not roll back";
}

}  // namespace
}  // namespace hm
