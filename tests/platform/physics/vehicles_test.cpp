// The farm vehicles on the raycast vehicle: driving, standing, reversing, parking, trigger
// fields under the wheels, steering and the tuning file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PhysicsFixture.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"

#include <btBulletDynamicsCommon.h>

namespace hm::test {
namespace {

// Puts farm vehicles into small physics scenes and steps them in fixed 0.02 s frames to check how
// they drive, stand, steer, reverse, sleep and pass through trigger boxes. The driving tests load
// a scene, let the suspension settle, set the controls, run on and then measure poses or
// controller state. Controls hold their values between frames, so a setting lasts until the test
// changes it. The last tests work on the tuning JSON instead: the shipped file must load, and
// copies with one field spoiled must be refused with an error that names the field.
const char* const kVehicles[] = {"tractor", "wheat_harvester", "corn_harvester"};

class Vehicles : public PhysicsTest {
protected:
    // Steps frame by frame, calling `each` after every frame.
    template <class F>
    static void Drive(int frames, F each) {
        // A dip or peak that lasts one frame would be missed if the frames ran in one batch and
        // only the end state were looked at.
        for (int i = 0; i < frames; ++i) {
            Run(1);
            each();
        }
    }
};

// The parameter is a tuning name, so each TEST_P on this fixture runs once for every entry of
// kVehicles.
class EachVehicle : public Vehicles, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachVehicle, DrivenForwardFor5sItMovesForwardAndStaysUpright) {
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        v = Vehicle(s, GetParam(), Vec3(0, 0.05f, 0));
    });
    VehicleController* car = Car(v);
    Run(50);  // settle on the suspension
    ASSERT_TRUE(car->ready());
    const Vec3 start = v->transform().position();
    car->controls.throttle = 1.0f;
    float minUp = 1.0f, maxDrift = 0.0f, maxSpeed = 0.0f;
    int ungrounded = 0;
    // 250 frames of 0.02 s make the 5 s. Extremes are gathered along the way because a wobble in
    // the middle would be gone from the final pose. up().y is the cosine of the tilt, so the 0.995
    // below allows about 5.7 degrees.
    Drive(250, [&] {
        minUp = std::min(minUp, v->transform().up().y);
        maxDrift = std::max(maxDrift, std::abs(v->transform().position().x - start.x));
        maxSpeed = std::max(maxSpeed, car->speed());
        // Adds up missing wheel contacts over all frames: one wheel in the air for three frames
        // gives 3. The check below wants 0, so no wheel may lift even once.
        ungrounded += 4 - car->groundedWheels();
    });
    const Vec3 end = v->transform().position();
    EXPECT_GT(end.z - start.z, 8.0f) << "it drives forward";
    EXPECT_LT(maxDrift, 0.3f) << "straight";
    EXPECT_GT(minUp, 0.995f) << "upright, no pitching over";
    EXPECT_EQ(ungrounded, 0);
    EXPECT_EQ(car->direction, 1);
    // Heavy and slow: within the top gear's speed, well short of a car.
    EXPECT_LE(maxSpeed, car->tuning()->topForwardSpeed() * 1.02f);
    // Speeds are in metres per second: 30 km/h / 3.6 is about 8.33.
    EXPECT_LT(maxSpeed, 30.0f / 3.6f);
}

TEST_P(EachVehicle, AtStandstillItNeitherCreepsNorJitters) {
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        v = Vehicle(s, GetParam(), Vec3(0, 0.05f, 0));
    });
    // Two seconds to drop onto the suspension before the reference pose is taken; otherwise the
    // settling would count as creep.
    Run(100);
    const Vec3 p0 = v->transform().position();
    const Quat r0 = v->transform().rotation();
    // Measured from the poses: Bullet's body velocity carries the suspension's last impulse.
    float maxStepMove = 0.0f, maxMove = 0.0f;
    Vec3 last = p0;
    Drive(500, [&] {
        const Vec3 p = v->transform().position();
        // Two measures for two faults: the largest move in one frame catches shaking on the spot,
        // and the distance from p0 catches a slow drift whose single steps are too small to
        // notice.
        maxStepMove = std::max(maxStepMove, glm::length(p - last));
        maxMove = std::max(maxMove, glm::length(p - p0));
        last = p;
    });
    EXPECT_LT(maxMove, 0.005f) << "no creep";
    // Dividing by the step turns the move into a speed, so 0.01 m/s means 0.2 mm per frame. A
    // steady drift at that speed would cover 0.1 m in the 10 s and fail the creep check.
    EXPECT_LT(maxStepMove / kStep, 0.01f) << "no jitter";
    // inverse(r0) * rotation is the turn since the reference pose, so yaw, pitch and roll are
    // covered by one angle.
    EXPECT_LT(glm::degrees(glm::angle(glm::inverse(r0) * v->transform().rotation())), 0.05f);
}

TEST_P(EachVehicle, AtFullLockAtTopSpeedItDoesNotRollOver) {
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        // The ground reaches 150 m each way from the origin. Starting at z = -100 leaves room for
        // the 10 s run-up, which would take 83 m even at 30 km/h, and for the turn after it.
        v = Vehicle(s, GetParam(), Vec3(0, 0.05f, -100));
    });
    VehicleController* car = Car(v);
    Run(50);
    car->controls.throttle = 1.0f;
    Run(500);
    // Stops the test if the vehicle is still slow, since staying upright in a slow turn would
    // prove nothing about top speed.
    ASSERT_GT(car->speed(), car->tuning()->topForwardSpeed() * 0.8f);
    car->controls.steer = 1.0f;
    float minUp = 1.0f;
    Drive(50, [&] { minUp = std::min(minUp, v->transform().up().y); });
    // The heading is checked after only one second of turning; after the eight further seconds the
    // vehicle may have come round to face anywhere.
    EXPECT_GT(v->transform().forward().x, 0.1f) << "it turns right, toward +x";
    Drive(400, [&] { minUp = std::min(minUp, v->transform().up().y); });
    // The cosine 0.95 allows about 18 degrees of lean, more than in the straight drive, because a
    // body leans in a turn.
    EXPECT_GT(minUp, 0.95f);
    EXPECT_GT(car->groundedWheels(), 2);
}

INSTANTIATE_TEST_SUITE_P(Farm, EachVehicle, ::testing::ValuesIn(kVehicles));

TEST_F(Vehicles, ParkedItIgnoresItsControlsAndHoldsOnASlope) {
    // Ground tilted 6 degrees: the vehicle faces downhill.
    const Quat tilt = QuatFromEuler(Vec3(6, 0, 0));
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        SceneObject* g = s.CreateObject("Slope");
        // The tile is 1 m thick, so its centre goes half a metre below the origin along the tilted
        // up axis. Turning the offset together with the tile keeps the middle of its top face at
        // the origin, and the vehicle is placed 5 cm off the slope in the same way.
        g->transform().SetPositionAndRotation(tilt * Vec3(0, -0.5f, 0), tilt);
        g->AddComponent<BoxCollider>(Vec3(300, 1, 300));
        v = Vehicle(s, "tractor", tilt * Vec3(0, 0.05f, 0), tilt);
    });
    VehicleController* car = Car(v);
    // Switched off before the first frame, so the vehicle also settles while parked and cannot
    // roll away before p0 is taken.
    car->canControl = false;
    Run(50);
    const Vec3 p0 = v->transform().position();
    car->controls.throttle = 1.0f;
    car->controls.steer = 1.0f;
    Run(250);
    EXPECT_LT(glm::length(v->transform().position() - p0), 0.01f) << "no drive and no rolling downhill";
    // Given control, the same controls drive it off.
    car->canControl = true;
    Run(250);
    EXPECT_GT(glm::length(v->transform().position() - p0), 2.0f);
}

TEST_F(Vehicles, ParkedItSleepsAndWakesOnControlOrContact) {
    SceneObject* parked = nullptr;
    SceneObject* other = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        parked = Vehicle(s, "tractor", Vec3(0, 0.05f, 0));
        // Stands 20 m behind the tractor in the same line and facing it, so driving straight ahead
        // ends in its back.
        other = Vehicle(s, "wheat_harvester", Vec3(0, 0.05f, -20));
    });
    VehicleController* car = Car(parked);
    VehicleController* driver = Car(other);
    car->canControl = false;
    Run(150);
    ASSERT_TRUE(car->asleep()) << "settled and nobody drives it";
    EXPECT_FALSE(car->chassis()->isActive());
    EXPECT_TRUE(driver->asleep()) << "able to drive but asked for nothing";
    const Vec3 rest = parked->transform().position();
    Run(100);
    // Compared exactly, without a tolerance: a sleeping body is not moved by the simulation, so
    // even the last bit of its position must stay.
    EXPECT_EQ(parked->transform().position(), rest) << "asleep, it does not move at all";
    EXPECT_EQ(car->groundedWheels(), 4) << "it still stands on its wheels";

    // Control wakes it: given the wheel and throttle, it drives off.
    driver->controls.throttle = 1.0f;
    // A single frame has to be enough, so the controls must be looked at even while the vehicle
    // sleeps.
    Run(1);
    EXPECT_FALSE(driver->asleep());
    // Driven into the parked tractor's back, the contact wakes it and pushes it on.
    bool woke = false;
    // The flag stays set once the tractor has been awake, so the check does not depend on its
    // state in the last of the 400 frames.
    Drive(400, [&] { woke = woke || !car->asleep(); });
    EXPECT_TRUE(woke);
    EXPECT_GT(parked->transform().position().z - rest.z, 0.3f) << "pushed forward";

    // Stopped and left alone again, it goes back to sleep; a held-brake control wakes nothing.
    driver->controls.throttle = 0.0f;
    // Eight seconds with no throttle and no brake: the harvester has to coast to a stop by itself
    // before both can sleep.
    Run(400);
    EXPECT_TRUE(car->asleep());
    EXPECT_TRUE(driver->asleep());
    driver->controls.brake = 1.0f;
    Run(5);
    EXPECT_TRUE(driver->asleep());
}

TEST_F(Vehicles, InReverseDirectionIsMinusOneUntilItStopsAndGoesForward) {
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        v = Vehicle(s, "tractor", Vec3(0, 0.05f, 0));
    });
    VehicleController* car = Car(v);
    Run(50);
    const float z0 = v->transform().position().z;
    car->controls.throttle = -1.0f;
    // From a standstill one frame is enough to turn the direction, before any real backward speed
    // has built up.
    Run(1);
    EXPECT_EQ(car->direction, -1);
    Run(150);
    EXPECT_LT(v->transform().position().z, z0 - 1.0f) << "it backs up";
    // speed() is signed, so backing up reads below zero.
    EXPECT_LT(car->speed(), -0.5f);
    EXPECT_EQ(car->gear(), -1);
    // The scene dump must tell the same story as the members: reversing, and under control.
    nlohmann::json dump = DumpScene(scene());
    // Without this flag the loops would pass unnoticed if the dump held no VehicleController at
    // all.
    bool seen = false;
    for (auto& o : dump["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "VehicleController") {
                seen = true;
                EXPECT_EQ(c["direction"], -1);
                EXPECT_EQ(c["canControl"], true);
            }
    EXPECT_TRUE(seen);
    // Forward pedal while rolling backward brakes first; the gear changes near standstill.
    car->controls.throttle = 1.0f;
    // Three frames are only 0.06 s, too short to stop from more than 0.5 m/s backward, so the
    // direction must still be -1. The 150 frames that follow give time to brake, change gear and
    // pull away.
    Run(3);
    EXPECT_EQ(car->direction, -1);
    Run(150);
    EXPECT_EQ(car->direction, 1);
    EXPECT_GT(car->speed(), 0.5f);
}

TEST_F(Vehicles, WheelRaysIgnoreAFieldOfTriggerBoxes) {
    // Crop patches: trigger boxes a metre tall, right where the wheel rays run.
    std::vector<std::string> log;
    auto field = [&](Scene& s) {
        // Boxes 2 m wide at 2 m spacing leave no gaps: 7 by 46 patches cover x from -7 to 7 and z
        // from -11 to 81, farther than the vehicle gets in 5 s.
        for (int x = -3; x <= 3; ++x)
            for (int z = -5; z <= 40; ++z) {
                SceneObject* p = Box(s, "Patch", Vec3(x * 2.0f, 0.5f, z * 2.0f), Vec3(2, 1, 2), true);
                p->AddComponent<TriggerLog>(&log);
            }
    };
    // The ride height of the same tractor from the same start without patches. If the wheel rays
    // hit the patches, whose tops are at 1 m, the second scene would stand clearly higher than
    // this.
    float bareHeight = 0.0f;
    {
        SceneObject* v = nullptr;
        Load([&](Scene& s) {
            Ground(s);
            v = Vehicle(s, "tractor", Vec3(0, 0.05f, 0));
        });
        Run(100);
        bareHeight = v->transform().position().y;
    }
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        field(s);
        v = Vehicle(s, "tractor", Vec3(0, 0.05f, 0));
    });
    VehicleController* car = Car(v);
    Run(100);
    EXPECT_NEAR(v->transform().position().y, bareHeight, 0.01f) << "it rides on the ground, not on the patches";
    car->controls.throttle = 1.0f;
    int ungrounded = 0;
    float minUp = 1.0f;
    Drive(250, [&] {
        ungrounded += 4 - car->groundedWheels();
        minUp = std::min(minUp, v->transform().up().y);
    });
    EXPECT_EQ(ungrounded, 0);
    EXPECT_GT(minUp, 0.995f);
    EXPECT_GT(v->transform().position().z, 8.0f);
    // Keeps the test from passing on an empty field. Vehicle names its root object after the
    // tuning, hence tractor in the logged line.
    EXPECT_GT(Count(log, "Patch: Enter tractor"), 5) << "the patches were really there and saw the body";
}

TEST_F(Vehicles, WheelObjectsFollowSteeringAndRolling) {
    SceneObject* v = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        v = Vehicle(s, "tractor", Vec3(0, 0.05f, 0));
    });
    VehicleController* car = Car(v);
    Run(50);
    // car->wheels has the order of the tuning's wheel list, because the fixture adds them in that
    // order. This test takes 0 as a front wheel and 2 as a rear one.
    Transform* front = car->wheels[0].get();
    Transform* rear = car->wheels[2].get();
    car->controls.steer = 1.0f;
    car->controls.throttle = 0.5f;
    Run(20);
    // Steered right about the vehicle's up axis; the rear wheel points straight ahead.
    const Vec3 frontFwd = glm::inverse(v->transform().rotation()) * front->forward();
    // Both directions are brought into the vehicle's own frame, so the heading it has already
    // turned to drops out. Rolling turns the rear wheel about its x axis, which cannot give its
    // forward direction an x part.
    const Vec3 rearFwd = glm::inverse(v->transform().rotation()) * rear->forward();
    EXPECT_GT(frontFwd.x, std::sin(glm::radians(10.0f)));
    EXPECT_NEAR(rearFwd.x, 0.0f, 1e-3f);
    // Rolling forward: the top of the wheel moves forward, so its up axis tips toward +z.
    car->controls.steer = 0.0f;
    // Gives the steering time to come back to straight while the throttle stays at 0.5, so the
    // wheel is still rolling when it is measured.
    Run(60);
    // The angle falls as the wheel rolls forward: up pointing at +y gives 0, and tipped all the
    // way to +z it gives -90 degrees.
    const float before = glm::degrees(std::atan2(-rear->up().z, rear->up().y));
    Run(1);
    const float after = glm::degrees(std::atan2(-rear->up().z, rear->up().y));
    float turned = after - before;
    // atan2 jumps between -180 and 180. From -179 to 178 the plain difference is 357, and taking
    // off 360 gives the real turn of -3 degrees.
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_LT(turned, 0.0f);
    EXPECT_GT(std::abs(turned), 0.5f);
    // The wheel sits on the ground: its centre about one radius up.
    EXPECT_NEAR(rear->position().y, car->tuning()->wheels[2].radius, 0.05f);
}

// ---- the tuning file --------------------------------------------------------------------------

std::string ReadFile(const std::filesystem::path& p) {
    // A file that does not open gives an empty string here rather than an error; the JSON parse in
    // the caller then throws and fails the test.
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(VehicleTuningFile, TheShippedFileHasTheThreeMachines) {
    std::string error;
    ASSERT_TRUE(VehicleTuningTable::Load(VehicleTuningTable::DefaultPath(), &error)) << error;
    // The names are compared in order, and the expected order is alphabetical, unlike that of
    // kVehicles.
    EXPECT_EQ(VehicleTuningTable::Names(), (std::vector<std::string>{"corn_harvester", "tractor", "wheat_harvester"}));
    for (const char* n : kVehicles) {
        const VehicleTuning* t = VehicleTuningTable::Find(n);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->wheels.size(), 4u);
        EXPECT_LT(t->centerOfMass.y, t->bodyCenter.y) << n << ": the centre of mass sits low";
    }
}

struct BadTuning {
    const char* pointer;  // JSON pointer into the shipped file
    // Null stands for taking the field out of the document, not for writing a JSON null into it.
    nlohmann::json value;
    const char* expect;  // part of the message
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadTuning. A
// failing case then shows its JSON pointer instead of raw bytes.
void PrintTo(const BadTuning& b, std::ostream* os) { *os << b.pointer; }

class VehicleTuningFaults : public ::testing::TestWithParam<BadTuning> {};

TEST_P(VehicleTuningFaults, AreRejectedWithTheFieldNamed) {
    // Parsed anew for each case, so a fault put in by one cannot reach the next.
    nlohmann::json doc = nlohmann::json::parse(ReadFile(VehicleTuningTable::DefaultPath()));
    const BadTuning& b = GetParam();
    // Erasing needs the parent object and the last key: /vehicles/tractor/suspension/stiffness
    // becomes suspension and stiffness. The other branch overwrites the value, and since it
    // creates a missing key, it also adds the misspelt stifness as an unknown field.
    if (b.value.is_null())
        doc[nlohmann::json::json_pointer(b.pointer).parent_pointer()].erase(
            nlohmann::json::json_pointer(b.pointer).back());
    else
        doc[nlohmann::json::json_pointer(b.pointer)] = b.value;
    std::string error;
    EXPECT_FALSE(VehicleTuningTable::Parse(doc.dump(), "vehicles.json", &error));
    EXPECT_NE(error.find(b.expect), std::string::npos) << error;
    // Searching backward from position 0 can match only at the start, so the message must begin
    // with the given source name.
    EXPECT_EQ(error.rfind("vehicles.json: ", 0), 0u) << error;
    // The table in use is untouched.
    EXPECT_NE(VehicleTuningTable::Find("tractor"), nullptr);
}

// Pointers use slashes while messages use dots and brackets, so forwardGears/1/topSpeedKmh is
// reported as forwardGears[1].topSpeedKmh. Some values are wrong only beside another field: 5 km/h
// for gear 1 breaks the rule that each gear is faster than the one before, and an angleAtTopSpeed
// of 50 exceeds maxAngle. Changing the shipped numbers can therefore make such a case valid.
INSTANTIATE_TEST_SUITE_P(
    Fields, VehicleTuningFaults,
    ::testing::Values(BadTuning{"/vehicles/tractor/mass", -5, "vehicles.tractor.mass: must be between"},
                      BadTuning{"/vehicles/tractor/mass", "heavy", "vehicles.tractor.mass: must be a number"},
                      BadTuning{"/vehicles/tractor/suspension/stiffness", nullptr,
                                "vehicles.tractor.suspension.stiffness: missing"},
                      BadTuning{"/vehicles/tractor/suspension/stifness", 3, "suspension.stifness: unknown field"},
                      BadTuning{"/vehicles/wheat_harvester/engine/forwardGears/1/topSpeedKmh", 5,
                                "forwardGears[1].topSpeedKmh: each gear must be faster"},
                      BadTuning{"/vehicles/corn_harvester/wheels/0/position", nlohmann::json::array({1, 2}),
                                "wheels[0].position: must be an array of 3 numbers"},
                      BadTuning{"/vehicles/tractor/wheels", nlohmann::json::array(), "wheels: must be an array"},
                      BadTuning{"/vehicles/tractor/steering/angleAtTopSpeed", 50,
                                "angleAtTopSpeed: must not exceed maxAngle"},
                      BadTuning{"/vehicles/tractor/steering/speedAtTopSpeed", 0, "steering.speedAtTopSpeed: must be above 0"},
                      BadTuning{"/vehicles/wheat_harvester/pedals", nullptr, "vehicles.wheat_harvester.pedals: missing"},
                      BadTuning{"/vehicles/tractor/pedals/reverseDeadZone", 0.9, "pedals.reverseDeadZone: must be between"},
                      BadTuning{"/vehicles/corn_harvester/engine/governorShare", 0, "engine.governorShare: must be above 0"},
                      BadTuning{"/vehicles/tractor/body/cornerRadius", 0.7, "body.cornerRadius: must not exceed half"},
                      BadTuning{"/vehicles/corn_harvester/body/cornerRadius", nullptr, "body.cornerRadius: missing"},
                      BadTuning{"/vehicles/wheat_harvester/body/friction", 1.5, "body.friction: must be between"},
                      BadTuning{"/vehicles/tractor/brakes/coastDeceleration", 0, "brakes.coastDeceleration: must be above 0"},
                      BadTuning{"/vehicles/wheat_harvester/brakes/coastDeceleration", 3.5,
                                "brakes.coastDeceleration: must be below the brakes' deceleration"},
                      BadTuning{"/vehicles/corn_harvester/brakes/coastDeceleration", nullptr,
                                "vehicles.corn_harvester.brakes.coastDeceleration: missing"}));

TEST(VehicleTuningFile, BrokenJsonNamesTheLine) {
    std::string error;
    EXPECT_FALSE(VehicleTuningTable::Parse("{\n  \"vehicles\": {\n    \"tractor\": [1,,]\n}}", "v.json", &error));
    EXPECT_EQ(error.rfind("v.json:3: not valid JSON", 0), 0u) << error;
}

}  // namespace
}  // namespace hm::test
