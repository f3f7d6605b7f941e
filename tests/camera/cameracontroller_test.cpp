// The play camera's modes, chase threshold, orbit limits and reset.
#include <gtest/gtest.h>

#include "camera/CameraBlocker.h"
#include "camera/CameraController.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

class Camera : public test::SceneTest {
protected:
    CameraController* cam = nullptr;
    SceneObject* vehicle = nullptr;
    VehicleFollowCamera* follow = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        Load([&](Scene& s) {
            vehicle = s.CreateObject("Tractor");
            s.CreateObject("CabView", &vehicle->transform())->transform().setLocalPosition({0, 2.5f, 0.5f});
            SceneObject* rig = s.CreateObject("CameraRig");
            rig->transform().setPosition({0, 5, -10});
            follow = rig->AddComponent<VehicleFollowCamera>();
            cam = rig->AddComponent<CameraController>();
        });
        follow->Follow(vehicle);
        Step();
    }
    // One frame with C pressed (no input backend runs in these tests, so frames start by hand).
    void pressC() {
        Input::NewFrame();
        Input::FeedKey(KeyCode::C, true);
        Step();
        Input::NewFrame();
        Input::FeedKey(KeyCode::C, false);
    }
    // Moves the vehicle at `speed` along +x for one frame of 1/60 s.
    void driveFrame(float speed) {
        vehicle->transform().setPosition(vehicle->transform().position() + Vec3(speed / 60.0f, 0, 0));
        Step();
    }
};

TEST_F(Camera, TheFollowCameraHandsTheVehicleAndItsCabMarkerToTheController) {
    EXPECT_EQ(cam->target.get(), &vehicle->transform());
    ASSERT_TRUE(cam->targetFixedPosition);
    EXPECT_EQ(cam->targetFixedPosition->gameObject().name, "CabView");
}

TEST_F(Camera, CPressedThreeTimesCyclesBackToTheChaseView) {
    using M = CameraController::Mode;
    const M expected[] = {M::MouseOrbit, M::Fixed, M::SmoothFollow};
    for (M m : expected) {
        pressC();
        EXPECT_EQ(cam->mode, m);
        EXPECT_EQ(cam->prevMode(), m);
    }
    // The fixed view copies the cab marker.
    cam->mode = M::Fixed;
    Step();
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(0, 2.5f, 0.5f)), 0.0f, 1e-4);
}

TEST_F(Camera, TheChaseAngleMovesOnlyAboveOneUnitPerSecond) {
    struct Case {
        float speed;
        bool turns;
    };
    for (Case c : {Case{0.9f, false}, Case{1.1f, true}}) {
        cam->ResetSmoothFollow();  // facing +z: angle 0
        ASSERT_NEAR(cam->smoothTargetAngle(), 0.0f, 1e-4);
        driveFrame(c.speed);
        if (c.turns)
            EXPECT_GT(cam->smoothTargetAngle(), 1.0f) << c.speed;
        else
            EXPECT_NEAR(cam->smoothTargetAngle(), 0.0f, 1e-4) << c.speed;
    }
}

TEST_F(Camera, ReversingSwingsTheChaseViewUnlessItFollowsTheFacing) {
    for (bool followVelocity : {true, false}) {
        cam->smoothFollowSettings.followVelocity = followVelocity;
        vehicle->transform().setPosition({0, 0, 0});
        cam->ResetSmoothFollow();
        for (int i = 0; i < 240; ++i) {
            vehicle->transform().setPosition(vehicle->transform().position() + Vec3(0, 0, -8.0f / 60.0f));
            Step();
        }
        const float yaw = cam->transform().eulerAngles().y;
        if (followVelocity)
            EXPECT_NEAR(yaw, 180.0f, 5.0f);
        else
            EXPECT_TRUE(yaw < 5.0f || yaw > 355.0f) << yaw;
    }
}

TEST_F(Camera, OrbitDistanceAndPitchStayWithinTheirLimits) {
    cam->mode = CameraController::Mode::MouseOrbit;
    struct Case {
        float scroll, mouseY;
        float distance, pitch;
    };
    const Case cases[] = {{-100.0f, -100.0f, 50.0f, 80.0f}, {100.0f, 100.0f, 5.0f, -20.0f}};
    for (auto& c : cases) {
        for (int i = 0; i < 300; ++i) {
            Input::NewFrame();
            Input::FeedScroll(c.scroll);
            Input::FeedAxis("Mouse Y", c.mouseY, 1);
            Step();
        }
        EXPECT_FLOAT_EQ(cam->orbitSettings.distance, c.distance);
        EXPECT_FLOAT_EQ(cam->orbitY(), c.pitch);
        EXPECT_NEAR(cam->orbitDistance(), c.distance, 0.05f);
    }
}

TEST_F(Camera, AnUpwardTiltAtActivationStartsTheOrbitAt350ThenClampsIt) {
    cam->setEnabled(false);
    cam->transform().setEulerAngles({-10, 0, 0});
    cam->setEnabled(true);
    EXPECT_NEAR(cam->orbitY(), 350.0f, 1e-3);
    cam->mode = CameraController::Mode::MouseOrbit;
    Step();
    EXPECT_FLOAT_EQ(cam->orbitY(), 80.0f);
}

TEST_F(Camera, ResetCamToForwardPutsTheCameraBehindTheTargetOnMinusZ) {
    vehicle->transform().setPosition({3, 0, 7});
    cam->transform().setEulerAngles({30, 120, 0});
    cam->ResetCamToForward();
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(3, 0, -3)), 0.0f, 1e-4);
    EXPECT_NEAR(glm::distance(cam->transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-4);
    EXPECT_NEAR(cam->orbitX(), 0.0f, 1e-4);
    EXPECT_NEAR(cam->orbitY(), 0.0f, 1e-4);
}

TEST_F(Camera, AFrozenFrameDoesNotBreakTheChase) {
    Time::setTimeScale(0.0f);
    vehicle->transform().setPosition({20, 0, 0});
    Step(5);
    const Vec3 p = cam->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    Time::setTimeScale(1.0f);
    Step();
    EXPECT_NEAR(cam->smoothTargetAngle(), 0.0f, 1e-4);  // the jump happened while frozen
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// A roof on posts and a wall: the chase and orbit views pull in toward the vehicle in front of
// whatever they would go through, and stay out where nothing is in the way.
class CameraAmongBuildings : public test::SceneTest {
protected:
    CameraController* cam = nullptr;
    SceneObject* vehicle = nullptr;
    std::vector<CameraBlocker*> blockers;
    void SetUp() override {
        SceneTest::SetUp();
        Load([&](Scene& s) {
            auto block = [&](const char* name, Vec3 at, Vec3 size) {
                SceneObject* o = s.CreateObject(name);
                o->transform().setPosition(at);
                blockers.push_back(o->AddComponent<CameraBlocker>());
                blockers.back()->size = size;
            };
            block("Roof", {0, 4.6f, 0}, {15, 1.1f, 9});     // 4.05 to 5.15 m up, z -4.5 to 4.5
            block("Wall", {40, 3, -6}, {20, 6, 1});         // across the way behind x = 40
            vehicle = s.CreateObject("Tractor");
            SceneObject* rig = s.CreateObject("CameraRig");
            auto* follow = rig->AddComponent<VehicleFollowCamera>();
            cam = rig->AddComponent<CameraController>();
            follow->Follow(vehicle);
        });
        Step();
    }
    Vec3 pivot() const {
        const auto& s = cam->smoothFollowSettings;
        return vehicle->transform().position() + Vec3(0, s.height * s.viewHeightRatio, 0);
    }
};

TEST_F(CameraAmongBuildings, TheCameraStaysInFrontOfRoofsAndWalls) {
    struct Case {
        Vec3 at;         // the vehicle, facing +z; the chase view 10 m behind and 5 m up
        bool pulledIn;   // something stands where the camera would be
        const char* where;
    } cases[] = {{{0, 0, 7}, true, "driving out from under the roof: the camera would sit in it"},
                 {{40, 0, 0}, true, "a wall 6 m behind"},
                 {{-40, 0, 0}, false, "open ground"},
                 {{0, 0, 20}, false, "well clear of the roof"}};
    for (const Case& c : cases) {
        vehicle->transform().SetPositionAndRotation(c.at, QuatFromEuler({0, 0, 0}));
        cam->ResetCamera();
        for (int i = 0; i < 120; ++i) Step();
        for (CameraController::Mode m : {CameraController::Mode::SmoothFollow, CameraController::Mode::MouseOrbit}) {
            cam->mode = m;
            cam->orbitSettings.distance = 10.0f;
            for (int i = 0; i < 120; ++i) Step();
            const Vec3 from = m == CameraController::Mode::SmoothFollow ? pivot() : vehicle->transform().position();
            const Vec3 p = cam->transform().position();
            for (CameraBlocker* b : blockers)
                EXPECT_GE(b->Entry(from, p), 1.0f) << c.where << ": through " << b->name() << " in mode " << static_cast<int>(m);
            if (m == CameraController::Mode::SmoothFollow) {
                const float d = glm::distance(p, from);
                if (c.pulledIn) {
                    EXPECT_LT(d, 9.0f) << c.where;
                    EXPECT_GT(d, 0.5f) << c.where << ": still behind the vehicle";
                } else {
                    EXPECT_GT(d, 9.5f) << c.where << ": nothing in the way, the full distance";
                }
            }
        }
        cam->mode = CameraController::Mode::SmoothFollow;
    }
    // Under the roof, the view stays under it.
    vehicle->transform().SetPositionAndRotation({0, 0, 2}, QuatFromEuler({0, 0, 0}));
    cam->ResetCamera();
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_LT(cam->transform().position().y, 4.05f);
}

// A box turned about the vertical: the segment is met in the box's own axes.
TEST_F(CameraAmongBuildings, ATurnedBoxIsMetInItsOwnAxes) {
    CameraBlocker* wall = blockers[1];  // 20 wide, 1 deep, at x 40, z -6
    wall->transform().setRotation(QuatFromEuler({0, 90, 0}));  // now 1 wide along x, 20 along z
    struct Case {
        Vec3 from, to;
        float entry;
        const char* what;
    } cases[] = {{{30, 3, -6}, {50, 3, -6}, 0.475f, "across its thin side"},
                 {{40, 3, -30}, {40, 3, -20}, 1.0f, "short of its end"},
                 {{40, 3, -30}, {40, 3, 0}, 0.466667f, "into its end"},
                 {{40, 3, -6}, {60, 3, -6}, 1.0f, "from inside"},
                 {{30, 7, -6}, {50, 7, -6}, 1.0f, "over its top"}};
    for (const Case& c : cases) EXPECT_NEAR(wall->Entry(c.from, c.to), c.entry, 1e-4f) << c.what;
}

}  // namespace
}  // namespace hm
