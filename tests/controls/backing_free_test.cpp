// A machine driven into something that stops it (a wall head-on, the inside corner where a
// wall meets a building, a building's corner across a harvester's broad front, a wall it was
// turning into) comes free when the player holds S: it backs away until it stands clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/PlayerDriver.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsFixture.h"

namespace hm {
namespace {

struct Contact {
    const char* machine;
    const char* how;
    float yaw;       // the machine's heading, degrees (0 faces +z, toward the shed)
    float x, z;      // where it starts
    KeyCode steer;   // held while it drives in and backs out (None: straight)
    float inKmh;     // driven in at up to this speed
};

void PrintTo(const Contact& c, std::ostream* os) { *os << c.machine << ", " << c.how; }

// A shed of 12 x 4 x 8 m whose near wall stands at z = 0, its corners at x = ±6, and a wall
// running 10 m south from its west corner; round each a trigger half a metre wider each way
// says whether a machine still touches it or stands clear.
constexpr float kShedHalfWidth = 6.0f;
constexpr float kMargin = 0.5f;

class BackingFree : public test::PhysicsTest, public ::testing::WithParamInterface<Contact> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
    }
    void TearDown() override {
        Input::ReleaseAll();
        PhysicsTest::TearDown();
    }
    // Margins it stands in now.
    int touching() const {
        int n = 0;
        for (const std::string& l : log) n += l.find(": Enter ") != std::string::npos ? 1 : -1;
        return n;
    }
    bool clear() const { return !log.empty() && touching() == 0; }
    SceneObject* vehicle = nullptr;
    VehicleController* car = nullptr;
    std::vector<std::string> log;
};

TEST_P(BackingFree, HoldingSBacksItAwayFromWhatHeldIt) {
    const Contact& c = GetParam();
    Load([&](Scene& s) {
        Ground(s);
        const Vec3 centre(0, 2, 4), size(2 * kShedHalfWidth, 4, 8);
        Box(s, "Shed", centre, size, false);
        Box(s, "ShedMargin", centre, size + Vec3(2 * kMargin), true)->AddComponent<test::TriggerLog>(&log);
        const Vec3 wall(-kShedHalfWidth - 0.15f, 1, -5), wallSize(0.3f, 2, 10);
        Box(s, "Wall", wall, wallSize, false);
        Box(s, "WallMargin", wall, wallSize + Vec3(2 * kMargin), true)->AddComponent<test::TriggerLog>(&log);
        vehicle = Vehicle(s, c.machine, Vec3(c.x, 0.05f, c.z), QuatFromEuler(Vec3(0, c.yaw, 0)));
        vehicle->AddComponent<PlayerDriver>();
    });
    car = Car(vehicle);
    Run(50);
    ASSERT_TRUE(car->ready());

    // In at a steady pace, then W held until it stands pressed against the shed or the wall.
    if (c.steer != KeyCode::None) Input::FeedKey(c.steer, true);
    float pressed = 0.0f;
    for (int i = 0; i < 1500 && pressed < 1.0f; ++i) {
        Input::FeedKey(KeyCode::W, car->speed() < c.inKmh / 3.6f);
        Run(1);
        pressed = std::abs(car->speed()) < 0.1f && touching() > 0 ? pressed + kStep : 0.0f;
    }
    ASSERT_GE(pressed, 1.0f) << "it came to stand against what is in the way";
    const Vec3 held = vehicle->transform().position();
    Run(100);
    ASSERT_LT(glm::distance(vehicle->transform().position(), held), 0.3f) << "W alone gets it nowhere";

    Input::FeedKey(KeyCode::W, false);
    Input::FeedKey(KeyCode::S, true);
    float backed = 0.0f;
    for (; backed < 4.0f && !clear(); backed += kStep) Run(1);
    EXPECT_TRUE(clear()) << "clear of the shed and the wall by " << kMargin << " m";
    EXPECT_LT(backed, 2.0f) << "seconds of S to stand clear";
    // And it goes on backing away, upright.
    Run(50);
    Input::ReleaseAll();
    EXPECT_TRUE(clear()) << "still clear";
    EXPECT_EQ(car->direction, -1) << "in reverse";
    EXPECT_GT(glm::distance(vehicle->transform().position(), held), 2.0f) << "metres backed";
    EXPECT_GT(vehicle->transform().up().y, 0.98f) << "on its wheels";
}

// The bodies' upright edges are rounded, so a corner that meets a machine's own corner slides
// off; the harvesters' fronts are broad and flat, and a corner across one holds it.
INSTANTIATE_TEST_SUITE_P(
    Farm, BackingFree,
    ::testing::Values(
        Contact{"tractor", "head-on into the shed at top speed", 0, 0, -14, KeyCode::None, 30},
        Contact{"tractor", "into the inside corner of the shed and the wall", -45, 1, -7, KeyCode::None, 12},
        Contact{"tractor", "nosed into the shed at a slant, the wheels turned in", 50, 0, -4.5f, KeyCode::A, 8},
        Contact{"wheat_harvester", "head-on into the shed", 0, 0, -14, KeyCode::None, 20},
        Contact{"wheat_harvester", "the shed's corner across its front, at a slant", -25, 13.2f, -14, KeyCode::None, 10},
        Contact{"corn_harvester", "into the inside corner of the shed and the wall", -45, 2.5f, -8.5f, KeyCode::None, 10},
        Contact{"corn_harvester", "nosed into the shed at a slant, the wheels turned in", -50, 4, -9, KeyCode::D, 8}));

}  // namespace
}  // namespace hm
