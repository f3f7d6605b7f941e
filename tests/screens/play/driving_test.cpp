// How the tractor drives for a player at the keys: a tap turns a little, a hold turns more the
// longer it lasts and stops turning soon after it is let go, at walking pace the tractor turns
// inside the yard, W takes off briskly, and S backs it off a building that stopped it.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraController.h"
#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class Driving : public test::GameSceneTest {
protected:
    SceneObject* tractor = nullptr;
    VehicleController* car = nullptr;

    void SetUp() override {
        GameSceneTest::SetUp();
        restart();
    }
    void restart() {
        GameManager* gm = LoadGame(8);  // on the open road to town
        ASSERT_TRUE(gm);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        tractor = gm->playerVehicles[0].get();
        car = tractor->GetComponent<VehicleController>();
        Step(30);
    }
    float yaw() const {
        const Vec3 f = tractor->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    static float turned(float from, float to) {
        float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
        return std::fabs(d);
    }
    // W on below `kmh` and off above it, for a frame.
    void cruise(float kmh) {
        Input::FeedKey(KeyCode::W, car->speedKmh() < kmh);
        Step();
    }
    static float signedTurn(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }
    // Holds W until the tractor runs at `kmh`.
    void speedUp(float kmh) {
        Input::FeedKey(KeyCode::W, true);
        for (int i = 0; i < 600 && car->speedKmh() < kmh; ++i) Step();
    }
    // Holds A for `seconds` and lets go; returns the heading change 2 s later. Left, off the
    // road away from town: the animal pen's rails stand to the right.
    float steerFor(float seconds) {
        const float before = yaw();
        Input::FeedKey(KeyCode::A, true);
        Step(static_cast<int>(seconds * 60.0f));
        Input::FeedKey(KeyCode::A, false);
        Step(120);
        return turned(before, yaw());
    }
};

// A tap is a quick press: the wheels answer within a fifth of a second, so a tap that turns a
// little is shorter than that.
TEST_F(Driving, ATapTurnsALittleAndAHoldTurnsMoreTheLongerItLasts) {
    speedUp(10.0f);
    const float tap = steerFor(0.15f);
    const float hold = steerFor(1.0f);
    const float longHold = steerFor(2.0f);
    Input::FeedKey(KeyCode::W, false);
    EXPECT_GT(tap, 2.0f) << "a tap turns";
    EXPECT_LT(tap, 10.0f) << "but only a little";
    EXPECT_GT(hold, 5.0f * tap) << "a second's hold turns much further";
    EXPECT_GT(longHold, hold * 1.5f) << "and two seconds further still";
}

// At any speed a tap of A turns the tractor a little; a hold through a right angle stops turning
// soon after A is let go (the wheels come back quickly) and never swings back: the player ends
// where they let go, with no weave to correct. Left, away from the animal pen's rails.
TEST_F(Driving, ATapTurnsALittleAndLettingGoAfterATurnStopsItWithoutASwingBack) {
    struct Case {
        float kmh;
        float tapMax;    // degrees a 0.1 s tap turns, at most
        float coastMax;  // degrees turned after letting go of a hold through 90
    } cases[] = {{8.0f, 2.0f, 5.0f}, {15.0f, 2.5f, 7.0f}, {25.0f, 3.0f, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h");
        for (int i = 0; i < 900 && std::fabs(car->speedKmh() - c.kmh) > 0.3f; ++i) cruise(c.kmh);
        float from = yaw();
        Input::FeedKey(KeyCode::A, true);
        for (int i = 0; i < 6; ++i) cruise(c.kmh);
        Input::FeedKey(KeyCode::A, false);
        for (int i = 0; i < 120; ++i) cruise(c.kmh);
        const float tap = std::fabs(signedTurn(from, yaw()));
        EXPECT_GT(tap, 0.5f) << "a tap turns";
        EXPECT_LT(tap, c.tapMax) << "but only a little";

        restart();
        for (int i = 0; i < 900 && std::fabs(car->speedKmh() - c.kmh) > 0.3f; ++i) cruise(c.kmh);
        from = yaw();
        Input::FeedKey(KeyCode::A, true);
        int held = 0;
        for (; held < 600 && std::fabs(signedTurn(from, yaw())) < 90.0f; ++held) cruise(c.kmh);
        Input::FeedKey(KeyCode::A, false);
        EXPECT_LT(held, 4 * 60) << "a hold turns firmly: a right angle within 4 s";
        const float atRelease = std::fabs(signedTurn(from, yaw()));
        float most = atRelease;
        for (int i = 0; i < 180; ++i) {
            cruise(c.kmh);
            most = std::max(most, std::fabs(signedTurn(from, yaw())));
        }
        const float end = std::fabs(signedTurn(from, yaw()));
        EXPECT_LT(most - atRelease, c.coastMax) << "turned on after letting go";
        EXPECT_GT(end, most - 1.0f) << "swung back after letting go";
        restart();
    }
    Input::FeedKey(KeyCode::W, false);
}

TEST_F(Driving, AtWalkingPaceTheTractorTurnsInsideTheYard) {
    Vec3 lo(1e9f), hi(-1e9f);
    PlayerDriver::Seat(*tractor, false);  // the test drives
    car->controls.steer = 1.0f;
    float vmax = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        car->controls.throttle = car->speedKmh() < 6.0f ? 0.6f : 0.0f;
        Step();
        if (i < 60 * 8) continue;
        const Vec3 p = tractor->transform().position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        vmax = std::max(vmax, car->speedKmh());
    }
    EXPECT_LT(vmax, 8.0f);
    EXPECT_LT(hi.x - lo.x, 9.0f) << "a circle that fits between the yard's buildings";
    EXPECT_LT(hi.z - lo.z, 9.0f);
    EXPECT_GT(std::abs(car->steerAngle()), 34.0f) << "near full lock at walking pace";
}

// From rest, W alone gets the tractor going at once: a player holding it for a moment sees it
// move off, not creep.
TEST_F(Driving, FromRestHoldingWTakesOffBriskly) {
    Step(120);  // settled, at rest
    ASSERT_LT(car->speedKmh(), 0.5f);
    const Vec3 from = tractor->transform().position();
    struct Moment {
        float seconds, metres, kmh;  // at least this far and this fast
    } moments[] = {{0.5f, 0.2f, 4.0f}, {1.5f, 2.5f, 13.0f}, {4.0f, 15.0f, 24.0f}};
    Input::FeedKey(KeyCode::W, true);
    float t = 0.0f;
    for (const Moment& m : moments) {
        for (; t < m.seconds - 1e-4f; t += 1.0f / 60.0f) Step();
        const float d = glm::distance(Vec2(from.x, from.z), Vec2(tractor->transform().position().x, tractor->transform().position().z));
        EXPECT_GE(d, m.metres) << "after " << m.seconds << " s";
        EXPECT_GE(car->speedKmh(), m.kmh) << "after " << m.seconds << " s";
    }
    Input::FeedKey(KeyCode::W, false);
}

// In town with the sprayer hitched: its 8 m boom is no solid part, so it sweeps past the
// market's wall without holding the tractor; driven into the market head-on, the tractor
// stands there under W, and S backs it off, boom and all.
TEST_F(Driving, WithTheSprayerHitchedTheBoomHoldsNothingAndSBacksTheTractorOffTheMarket) {
    // The market's walls: x 263-277, z 171-179.
    struct Case {
        const char* how;
        Vec3 at;
        float yaw;
        bool caught;
    } cases[] = {{"along the wall, the boom over it", {240, 0.05f, 169}, 90, false},
                 {"head-on into the wall", {270, 0.05f, 160}, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto* fm = tractor->GetComponent<Farm_Machinery>();
        if (fm->isMounted) fm->Dismount_Machine();
        fm->SwitchMachines(MachineType::Spraying_Machine);
        ASSERT_TRUE(fm->isMounted);
        tractor->transform().SetPositionAndRotation(c.at, QuatFromEuler({0, c.yaw, 0}));
        Step(30);
        Input::FeedKey(KeyCode::W, true);
        int still = 0;
        for (int i = 0; i < 480 && still < 60; ++i) {
            Step();
            still = std::fabs(car->speed()) < 0.1f ? still + 1 : 0;
        }
        Input::FeedKey(KeyCode::W, false);
        if (!c.caught) {
            EXPECT_EQ(still, 0) << "nothing held it";
            EXPECT_GT(tractor->transform().position().x, 280.0f) << "past the market, the boom too";
        } else {
            ASSERT_EQ(still, 60) << "it stood against the market";
            const Vec3 held = tractor->transform().position();
            Input::FeedKey(KeyCode::S, true);
            Step(120);
            Input::FeedKey(KeyCode::S, false);
            EXPECT_LT(tractor->transform().position().z, held.z - 2.5f) << "2 s of S back it off the wall";
            EXPECT_LT(car->speed(), -2.0f) << "and it backs on freely";
        }
        restart();
    }
}

// The mouse in the play scene as a window delivers it: a drag across the view (over the look
// pad, where nothing else takes it) turns the chase camera round the tractor, and it swings back
// behind after; the wheel zooms.
TEST_F(Driving, AMouseDragTurnsTheChaseCameraAndTheWheelZooms) {
    auto* cam = GameManager::instance()->playerCamera->GetComponent<CameraController>();
    ASSERT_TRUE(cam);
    ASSERT_EQ(cam->mode, CameraController::Mode::SmoothFollow);
    auto bearing = [&] {  // degrees the view has turned to the right, from behind the tractor
        const Vec3 d = tractor->transform().InverseTransformPoint(cam->transform().position());
        return std::atan2(-d.x, -d.z) * 57.29578f;
    };
    ASSERT_NEAR(bearing(), 0.0f, 3.0f);
    std::vector<std::string> drag = {R"("pointer": [900, 400], "id": 0, "action": "down")"};
    for (int i = 1; i <= 12; ++i)
        drag.push_back(R"("pointer": [)" + std::to_string(900 + 10 * i) + R"(, 400], "id": 0, "action": "move", "delta": [10, 0])");
    drag.push_back(R"("pointer": [1020, 400], "id": 0, "action": "up")");
    Play(drag);
    EXPECT_NEAR(bearing(), 60.0f, 4.0f) << "120 pixels to the right";
    Step(300);
    EXPECT_NEAR(bearing(), 0.0f, 3.0f) << "back behind";
    const float far = glm::distance(cam->transform().position(), tractor->transform().position());
    Play({R"("scroll": 3)"});
    Step(240);
    EXPECT_NEAR(glm::distance(cam->transform().position(), tractor->transform().position()) / far, 0.7f, 0.05f);
}

}  // namespace
}  // namespace hm
