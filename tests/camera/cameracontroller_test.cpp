// The play camera's modes, chase threshold, orbit limits and reset.
#include <gtest/gtest.h>

#include <functional>

#include "assets/Models.h"
#include "assets/Vehicles.h"
#include "camera/CameraBlocker.h"
#include "camera/CameraController.h"
#include "farming/FarmTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "screens/play/GameScene.h"
#include "screens/play/PlayWorld.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Builds a tractor with a cab marker as its child, and a camera rig carrying both the follow
// camera and the controller. Tests move the tractor by hand and step frames, so its speed is just
// the distance moved per frame.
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
        // The controller gets its target by way of the follow camera, and the step lets one frame
        // run with it before a test begins.
        follow->Follow(vehicle);
        Step();
    }
    // One frame with C pressed (no input backend runs in these tests, so frames start by hand).
    void pressC() {
        Input::NewFrame();
        Input::FeedKey(KeyCode::C, true);
        Step();
        // The release goes into a frame of its own, so the next call counts as a new press and not
        // as a key still held.
        Input::NewFrame();
        Input::FeedKey(KeyCode::C, false);
    }
    // Moves the vehicle at `speed` along +x for one frame of 1/60 s.
    void driveFrame(float speed) {
        // At speed 0.9 this moves the vehicle 0.015 units, which is 0.9 units per second over a
        // sixtieth of a second.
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
    // The chase view comes last because it is also the mode the camera starts in.
    const M expected[] = {M::MouseOrbit, M::Fixed, M::SmoothFollow};
    for (M m : expected) {
        pressC();
        EXPECT_EQ(cam->mode, m);
        EXPECT_EQ(cam->prevMode(), m);
    }
    // The fixed view copies the cab marker.
    cam->mode = M::Fixed;
    Step();
    // The tractor still stands unturned at the origin, so the marker's local offset is also its
    // world position.
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(0, 2.5f, 0.5f)), 0.0f, 1e-4);
}

TEST_F(Camera, TheChaseAngleMovesOnlyAboveOneUnitPerSecond) {
    struct Case {
        float speed;
        bool turns;
    };
    // One speed on each side of the threshold. The vehicle faces +z but moves along +x, so
    // following its motion has to turn the angle away from 0.
    for (Case c : {Case{0.9f, false}, Case{1.1f, true}}) {
        // Without this reset the second case would start from whatever the first one left.
        cam->ResetSmoothFollow();  // facing +z: angle 0
        ASSERT_NEAR(cam->smoothTargetAngle(), 0.0f, 1e-4);
        driveFrame(c.speed);
        if (c.turns)
            EXPECT_GT(cam->smoothTargetAngle(), 1.0f) << c.speed;
        else
            EXPECT_NEAR(cam->smoothTargetAngle(), 0.0f, 1e-4) << c.speed;
    }
}

// Backing up, the chase view stays behind the machine (it never swings round to look at its
// front), and driving on forward after it needs no swing at all.
TEST_F(Camera, ReversingKeepsTheChaseViewBehindTheHeading) {
    struct Case {
        bool followVelocity;
        float turnPerSecond;  // degrees the vehicle turns while backing up
    } cases[] = {{true, 0.0f}, {false, 0.0f}, {true, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.followVelocity) + " " + std::to_string(c.turnPerSecond));
        cam->smoothFollowSettings.followVelocity = c.followVelocity;
        vehicle->transform().SetPositionAndRotation({0, 0, 0}, QuatFromEuler({0, 0, 0}));
        cam->ResetCamera();
        Step(30);
        float heading = 0.0f;
        auto behind = [&](const char* when) {
            const Vec3 toVehicle = vehicle->transform().position() - cam->transform().position();
            const Vec3 ahead = vehicle->transform().forward();
            EXPECT_GT(glm::dot(glm::normalize(Vec2(toVehicle.x, toVehicle.z)), glm::normalize(Vec2(ahead.x, ahead.z))), 0.97f)
                << when << ": the camera looks the way the machine faces";
        };
        for (int i = 0; i < 240; ++i) {  // 4 s back at 8 m/s
            heading += c.turnPerSecond / 60.0f;
            const Quat r = QuatFromEuler({0, heading, 0});
            vehicle->transform().SetPositionAndRotation(vehicle->transform().position() - r * Vec3(0, 0, 8.0f / 60.0f), r);
            Step();
        }
        behind("after backing up");
        for (int i = 0; i < 60; ++i) {
            vehicle->transform().setPosition(vehicle->transform().position() + vehicle->transform().forward() * (8.0f / 60.0f));
            Step();
            behind("driving forward again");
        }
    }
}

// A drag turns the chase view round the vehicle (and up); once it has stopped the view eases
// back behind. The wheel zooms, within limits, and the zoom stays.
TEST_F(Camera, DragTurnsTheChaseViewAndTheWheelZoomsIt) {
    vehicle->transform().SetPositionAndRotation({0, 0, 0}, QuatFromEuler({0, 0, 0}));
    cam->ResetCamera();
    Step(30);
    auto bearing = [&] {  // degrees the view has turned to the right, from straight behind
        const Vec3 d = cam->transform().position() - vehicle->transform().position();
        return std::atan2(-d.x, -d.z) * 57.29578f;
    };
    auto reach = [&] { return glm::distance(cam->transform().position(), vehicle->transform().position()); };
    ASSERT_NEAR(bearing(), 0.0f, 1.0f);
    const float far = reach();
    for (int i = 0; i < 18; ++i) {  // 18 frames of 10 px to the right and 2 px up
        Input::NewFrame();
        Input::FeedAxis("Mouse X", 1.0f, 1);
        Input::FeedAxis("Mouse Y", 0.2f, 1);
        Step();
    }
    EXPECT_NEAR(bearing(), 90.0f, 2.0f) << "18 units of drag at 5 degrees each";
    EXPECT_LT(cam->lookRise(), 0.0f) << "dragged up, the view goes down as in the orbit";
    Input::NewFrame();
    Step(30);  // within the wait: the view holds where it was turned
    EXPECT_NEAR(bearing(), 90.0f, 2.0f);
    Step(240);
    EXPECT_NEAR(bearing(), 0.0f, 3.0f) << "eased back behind";
    EXPECT_NEAR(cam->lookRise(), 0.0f, 0.05f);

    struct Zoom {
        float notches;
        float share;  // of the distance before
    } zooms[] = {{3.0f, 0.7f}, {-13.0f, 2.0f}, {-50.0f, 2.5f}, {100.0f, 0.5f}};
    for (const Zoom& z : zooms) {
        Input::NewFrame();
        Input::FeedScroll(z.notches);
        Step();
        Input::NewFrame();
        Step(300);
        EXPECT_NEAR(reach() / far, z.share, 0.03f) << z.notches << " notches";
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
        EXPECT_GE(cam->transform().position().y, CameraController::kGroundClearance - 1e-3f) << "never under the ground";
        const Vec3 toVehicle = glm::normalize(vehicle->transform().position() - cam->transform().position());
        EXPECT_GT(glm::dot(cam->transform().forward(), toVehicle), 0.99f) << "and the vehicle in the middle of the view";
    }
}

TEST_F(Camera, AnUpwardTiltAtActivationStartsTheOrbitAt350ThenClampsIt) {
    // Switching the controller off and on makes it take its orbit angles from the new rotation. A
    // tilt of -10 reads back as 350.
    cam->setEnabled(false);
    cam->transform().setEulerAngles({-10, 0, 0});
    cam->setEnabled(true);
    EXPECT_NEAR(cam->orbitY(), 350.0f, 1e-3);
    cam->mode = CameraController::Mode::MouseOrbit;
    Step();
    // 350 lies above the upper limit, so it is cut to 80 and not taken as the -10 it came from.
    EXPECT_FLOAT_EQ(cam->orbitY(), 80.0f);
}

TEST_F(Camera, ResetCamToForwardPutsTheCameraBehindTheTargetOnMinusZ) {
    vehicle->transform().setPosition({3, 0, 7});
    // A turned and tilted start, so that the reset has something to undo.
    cam->transform().setEulerAngles({30, 120, 0});
    cam->ResetCamToForward();
    // Ten units behind a target at z = 7 is z = -3, with x and y unchanged.
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(3, 0, -3)), 0.0f, 1e-4);
    EXPECT_NEAR(glm::distance(cam->transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-4);
    EXPECT_NEAR(cam->orbitX(), 0.0f, 1e-4);
    EXPECT_NEAR(cam->orbitY(), 0.0f, 1e-4);
}

TEST_F(Camera, AFrozenFrameDoesNotBreakTheChase) {
    // With a time scale of 0 no game time passes, so a speed worked out as distance over time
    // would divide by zero.
    Time::setTimeScale(0.0f);
    vehicle->transform().setPosition({20, 0, 0});
    Step(5);
    const Vec3 p = cam->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The time scale is global, so it is put back before the frame that checks the angle.
    Time::setTimeScale(1.0f);
    Step();
    // Counted as motion in one frame, the 20 units would be 1200 units per second and would turn
    // the view.
    EXPECT_NEAR(cam->smoothTargetAngle(), 0.0f, 1e-4);  // the jump happened while frozen
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// A roof on posts, a wall and a tree: the chase view (also turned by a drag) and the orbit pull
// in toward the vehicle in front of whatever they would go through, keep the near plane out of
// it, and stay out where nothing is in the way.
class CameraAmongBuildings : public test::SceneTest {
protected:
    CameraController* cam = nullptr;
    hm::Camera* lens = nullptr;
    SceneObject* vehicle = nullptr;
    std::vector<CameraBlocker*> blockers;
    void SetUp() override {
        SceneTest::SetUp();
        Load([&](Scene& s) {
            auto block = [&](const char* name, Vec3 at, Vec3 size) {
                SceneObject* o = s.CreateObject(name);
                o->transform().setPosition(at);
                blockers.push_back(o->AddComponent<CameraBlocker>());
                blockers.back()->setSize(size);
            };
            block("Roof", {0, 4.6f, 0}, {15, 1.1f, 9});          // 4.05 to 5.15 m up, z -4.5 to 4.5
            block("Wall", {40, 3, -6}, {20, 6, 1});              // across the way behind x = 40
            block("Trunk", {80, 2, -8}, {0.5f, 4, 0.5f});        // an 8 m tree at x 80, z -8
            block("Crown", {80, 5.76f, -8}, {4.7f, 5.44f, 4.7f});
            vehicle = s.CreateObject("Tractor");
            SceneObject* rig = s.CreateObject("CameraRig");
            lens = rig->AddComponent<hm::Camera>();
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

    // The farm as a level builds it, with the three machines and the play camera, and on open
    // ground far from it a small fixture: a carport just over the tractor's cab, with a wall
    // close behind, and a hall a little over a harvester's cab, walled at both sides.
    static constexpr Vec3 kCarport{-250, 0, -250}, kHall{-250, 0, -200};
    enum Machine { Tractor, WheatHarvester, CornHarvester };
    SceneObject* machines[3] = {};
    std::vector<const BoxCollider*> walls;  // the scenery's solid colliders, the ground's below
    void LoadFarm() {
        blockers.clear();
        Load(
            [&](Scene& s) {
                content::BuildPlayWorld(s);
                auto block = [&](const char* name, Vec3 at, Vec3 size) {
                    SceneObject* o = s.CreateObject(name);
                    o->transform().setPosition(at);
                    o->AddComponent<CameraBlocker>()->setSize(size);
                };
                block("CarportRoof", kCarport + Vec3(0, 3.75f, 0), {8, 0.3f, 10});  // 3.6 m up, z -5 to 5
                block("CarportBackWall", kCarport + Vec3(0, 1.8f, -5.2f), {8, 3.6f, 0.4f});
                block("HallRoof", kHall + Vec3(0, 5.35f, 0), {9, 0.3f, 20});  // 5.2 m up, z -10 to 10
                for (float side : {-1.0f, 1.0f}) block("HallWall", kHall + Vec3(side * 4.7f, 2.6f, 0), {0.4f, 5.2f, 20});
                const content::VehicleKind kinds[] = {content::VehicleKind::Tractor, content::VehicleKind::WheatHarvester,
                                                      content::VehicleKind::CornHarvester};
                for (int k = 0; k < 3; ++k) {
                    // Parked out of the way until a case drives one; moved by hand, not by physics.
                    machines[k] = content::BuildVehicle(s, kinds[k], {-150.0f + 20.0f * k, 0, -300}, 0).root;
                    machines[k]->GetComponent<Rigidbody>()->setIsKinematic(true);
                }
                SceneObject* rig = content::BuildPlayCamera(s);
                lens = rig->GetComponent<hm::Camera>();
                cam = rig->GetComponent<CameraController>();
            },
            "Farm");
        for (CameraBlocker* b : scene().FindObjectsOfType<CameraBlocker>()) blockers.push_back(b);
        walls.clear();
        for (BoxCollider* c : scene().FindObjectsOfType<BoxCollider>())
            if (!c->isTrigger() && !c->attachedRigidbody() && c->gameObject().name != "GroundTile") walls.push_back(c);
        Step();
    }
    // Metres from `p` to the nearest drawn part of `machine` (0 inside one), each part's box
    // taken in the machine's own axes.
    static float offMachine(const SceneObject* machine, const Vec3& p) {
        const Mat4 toLocal = machine->transform().worldToLocalMatrix();
        const Vec3 q = Vec3(toLocal * Vec4(p, 1.0f));
        float best = 1e9f;
        for (Renderer* r : const_cast<SceneObject*>(machine)->GetComponentsInChildren<Renderer>()) {
            if (!r->enabled() || !r->drawMesh()) continue;
            const Bounds b = r->drawMesh()->bounds().Transformed(toLocal * r->transform().localToWorldMatrix());
            best = std::min(best, glm::length(glm::max(glm::abs(q - b.center()) - b.extents(), Vec3(0.0f))));
        }
        return best;
    }
    // Whether `p` lies inside a solid collider of the scenery.
    bool inWall(const Vec3& p) const {
        for (const BoxCollider* c : walls) {
            const Vec3 q = c->transform().InverseTransformPoint(p) - c->center();
            if (glm::all(glm::lessThan(glm::abs(q), c->size() * 0.5f))) return true;
        }
        return false;
    }
    // Whether the segment from `a` to `b` goes into the box of `size` round `centre` in `t`'s axes.
    static bool crosses(const Transform& t, const Vec3& centre, const Vec3& size, const Vec3& a, const Vec3& b) {
        const Vec3 la = t.InverseTransformPoint(a) - centre, d = t.InverseTransformPoint(b) - centre - la, h = size * 0.5f;
        float enter = 0.0f, leave = 1.0f;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(d[k]) < 1e-6f) {
                if (std::fabs(la[k]) >= h[k]) return false;
                continue;
            }
            const float t0 = (-h[k] - la[k]) / d[k], t1 = (h[k] - la[k]) / d[k];
            enter = std::max(enter, std::min(t0, t1));
            leave = std::min(leave, std::max(t0, t1));
        }
        return enter < leave;
    }
    // Whether the segment from `a` to `b` goes through the scenery: its camera boxes and its
    // solid colliders.
    bool blocked(const Vec3& a, const Vec3& b) const {
        for (CameraBlocker* k : blockers)
            if (crosses(k->transform(), Vec3(0.0f), k->size(), a, b)) return true;
        for (const BoxCollider* c : walls)
            if (crosses(c->transform(), c->center(), c->size(), a, b)) return true;
        return false;
    }
    // The camera and the corners of its near plane on the widest phone screen (2400 x 1080):
    // none may lie inside a blocker, or a face cuts across the picture.
    std::vector<Vec3> nearPlane() const {
        const Transform& t = cam->transform();
        const float hh = lens->nearClipPlane * std::tan(glm::radians(lens->fieldOfView * 0.5f)), hw = hh * 2400.0f / 1080.0f;
        const Vec3 c = t.position() + t.forward() * lens->nearClipPlane;
        const Vec3 right = t.rotation() * Vec3(1, 0, 0), up = t.rotation() * Vec3(0, 1, 0);
        return {t.position(), c + right * hw + up * hh, c - right * hw + up * hh, c + right * hw - up * hh, c - right * hw - up * hh};
    }
};

TEST_F(CameraAmongBuildings, TheCameraStaysInFrontOfRoofsWallsAndTrees) {
    enum class View { Chase, ChaseTurned, Orbit };
    enum class Chase { Full, PulledIn, Lowered };  // what the chase view does
    struct Case {
        Vec3 at;  // the vehicle; the chase view 10 m behind and 5 m up
        float yaw;
        Chase chase;
        const char* where;
    } cases[] = {{{0, 0, 7}, 0, Chase::Lowered, "driving out from under the roof: the camera would sit in it"},
                 {{40, 0, 0}, 0, Chase::PulledIn, "a wall 6 m behind"},
                 {{40, 0, -3}, 70, Chase::PulledIn, "beside a wall, the view at a slant to it"},
                 {{80, 0, 0}, 0, Chase::PulledIn, "a tree 8 m straight behind"},
                 {{80, 0, -17}, 180, Chase::PulledIn, "driving away from a tree just behind"},
                 {{-40, 0, 0}, 0, Chase::Full, "open ground"},
                 {{0, 0, 20}, 0, Chase::Full, "well clear of the roof"}};
    // The orbit looks down 15 degrees.
    Input::NewFrame();
    Input::FeedAxis("Mouse Y", -6.0f, 1);
    cam->mode = CameraController::Mode::MouseOrbit;
    Step();
    Input::NewFrame();
    for (const Case& c : cases) {
        for (View v : {View::Chase, View::ChaseTurned, View::Orbit}) {
            SCOPED_TRACE(std::string(c.where) + ", view " + std::to_string(static_cast<int>(v)));
            cam->mode = CameraController::Mode::SmoothFollow;
            vehicle->transform().SetPositionAndRotation(c.at, QuatFromEuler({0, c.yaw, 0}));
            cam->ResetCamera();
            Step(120);
            if (v == View::ChaseTurned) {  // 60 degrees round to the right, held
                Input::NewFrame();
                Input::FeedAxis("Mouse X", 12.0f, 1);
                Input::FeedMouseButton(1, true);
                Step();
                Step(10);
            }
            if (v == View::Orbit) {
                cam->mode = CameraController::Mode::MouseOrbit;
                cam->orbitSettings.distance = 10.0f;
                Step(240);
            }
            const Vec3 from = v == View::Orbit ? vehicle->transform().position() : pivot();
            const Vec3 p = cam->transform().position();
            for (CameraBlocker* b : blockers) {
                EXPECT_GE(b->Entry(from, p), 1.0f) << "through " << b->name();
                for (const Vec3& corner : nearPlane()) EXPECT_GT(b->Distance(corner), 0.0f) << "the view cut by " << b->name();
            }
            if (v == View::Chase) {
                const float d = glm::distance(p, from);
                switch (c.chase) {
                    case Chase::Full:
                        EXPECT_GT(d, 9.5f) << "nothing in the way, the full distance";
                        EXPECT_GT(p.y, 4.5f);
                        break;
                    case Chase::PulledIn:
                        EXPECT_LT(d, 9.0f);
                        EXPECT_GT(d, 0.5f) << "still behind the vehicle";
                        break;
                    case Chase::Lowered:
                        EXPECT_GT(d, 8.0f) << "it keeps its distance, lower, rather than pulling in behind the cab";
                        EXPECT_LT(p.y, 4.0f);
                        break;
                }
            }
            Input::FeedMouseButton(1, false);
            Input::NewFrame();
        }
    }
    // Under the roof, the view stays under it, clear of it.
    cam->mode = CameraController::Mode::SmoothFollow;
    vehicle->transform().SetPositionAndRotation({0, 0, 2}, QuatFromEuler({0, 0, 0}));
    cam->ResetCamera();
    Step(120);
    EXPECT_LT(cam->transform().position().y, 4.05f);
    EXPECT_GT(glm::distance(cam->transform().position(), pivot()), 8.0f) << "at its distance, below the roof";
    for (const Vec3& corner : nearPlane()) EXPECT_GT(blockers[0]->Distance(corner), 0.0f);
}

// Where a roof or a wall stands over or beside the machine, on the farm and in the small
// fixture: the machine drives in (or backs in) and stops, in the chase view, the orbit (picked
// with the CAMERA button, looking down on it from behind) or the chase view dragged round.
// Every frame the camera stands outside every solid, the machine's own body too, and at least
// kMinGap off the machine; once it has stopped, the camera sees the way ahead.
TEST_F(CameraAmongBuildings, UnderARoofOrByAWallTheViewKeepsOffTheMachineAndSeesTheWayAhead) {
    LoadFarm();
    constexpr float kMinGap = 2.0f;  // metres off the machine's nearest part
    enum class View { Chase, Orbit, DragRight, DragLeft };
    struct Case {
        const char* where;
        Machine machine;
        int hitched;  // the implement on the tractor (a MachineType), or 0
        Vec2 at;      // where it stops (x, z), and its heading
        float yaw;
        float drive;  // metres it drives to get there: forward, or backing up when negative
        // Where the way behind is open, the chase view stays behind at its distance, below the
        // roof over the machine if there is one (the roof's underside; 0 for none).
        bool openBehind;
        float roof;
    } cases[] = {
        {"the shed: driven in under the roof along its length with the watering machine", Tractor, 2, {-30.0f, -30.0f}, 0, 8, true, 4.05f},
        {"the shed: straight in between two posts from the watering machine's lane", Tractor, 2, {-30.0f, -29.5f}, 90, 7, true, 4.05f},
        {"the shed: along under the roof with the sprayer", Tractor, 3, {-30.0f, -36.0f}, 180, 8, true, 4.05f},
        {"the market: backed up to its front with the trolley", Tractor, 7, {270.0f, 188.0f}, 0, -5, false, 0},
        {"the market: along its west wall to the delivery spot", Tractor, 7, {261.5f, 172.0f}, 0, 10, true, 0},
        {"the yard shelter: backed up to it outside the pen", Tractor, 0, {227.5f, 182.0f}, 90, -4, false, 0},
        {"the yard shelter: past it along the pen's south rail", Tractor, 0, {223.0f, 178.6f}, 90, 10, true, 0},
        {"a carport just over the cab, a wall close behind: backed in", Tractor, 0, {-250.0f, -251.0f}, 0, -6, false, 3.6f},
        {"a hall a little over the harvester's cab: driven in", WheatHarvester, 0, {-250.0f, -197.0f}, 0, 10, true, 5.2f},
        {"the barn: the harvester backed up to its wall", WheatHarvester, 0, {-33.0f, 1.5f}, 180, -5, false, 0},
    };
    for (const Case& c : cases)
        for (View v : {View::Chase, View::Orbit, View::DragRight, View::DragLeft}) {
            SCOPED_TRACE(std::string(c.where) + ", view " + std::to_string(static_cast<int>(v)));
            SceneObject* m = machines[c.machine];
            for (int i = 0; i < m->transform().childCount(); ++i) {  // hitched as Mount leaves it
                SceneObject& o = m->transform().GetChild(i)->gameObject();
                for (int t = 2; t <= 7; ++t)
                    if (o.name == content::ImplementName(t)) o.SetActive(t == c.hitched);
            }
            const Quat heading = QuatFromEuler({0, c.yaw, 0});
            const Vec3 stop(c.at.x, 0, c.at.y), forward = heading * Vec3(0, 0, 1);
            Vec3 at = stop - forward * c.drive;
            m->transform().SetPositionAndRotation(at, heading);
            cam->mode = CameraController::Mode::SmoothFollow;
            cam->gameObject().GetComponent<VehicleFollowCamera>()->Follow(m);
            Step(60);
            if (v == View::Orbit) {
                cam->ChangeCamera();  // the CAMERA button: chase to orbit
                ASSERT_EQ(cam->mode, CameraController::Mode::MouseOrbit);
                cam->ResetCamToForward();
                Input::NewFrame();
                Input::FeedAxis("Mouse X", c.yaw / cam->orbitSettings.horizontalSpeed, 1);  // behind the machine
                Input::FeedAxis("Mouse Y", -35.0f / cam->orbitSettings.verticalSpeed, 1);     // looking down 35 degrees
                Step();
            }
            if (v == View::DragRight || v == View::DragLeft) {  // 60 degrees round, held there
                Input::NewFrame();
                Input::FeedMouseButton(1, true);
                Input::FeedAxis("Mouse X", v == View::DragRight ? 12.0f : -12.0f, 1);
                Step();
            }
            Input::NewFrame();
            // In at 3 m/s, then stopped for two seconds.
            const int driving = static_cast<int>(std::fabs(c.drive) / 3.0f * 60.0f);
            float nearest = 1e9f;
            int inside = 0;
            for (int f = 0; f < driving + 120; ++f) {
                if (f < driving) m->transform().setPosition(stop - forward * (c.drive * (1.0f - (f + 1.0f) / driving)));
                Step();
                const Vec3 p = cam->transform().position();
                nearest = std::min(nearest, offMachine(m, p));
                bool in = inWall(p);
                for (CameraBlocker* b : blockers) in = in || crosses(b->transform(), Vec3(0.0f), b->size(), p, p);
                for (SceneObject* other : machines) in = in || offMachine(other, p) <= 0.0f;
                inside += in;
            }
            EXPECT_EQ(inside, 0) << "frames with the camera inside a solid";
            EXPECT_GE(nearest, kMinGap) << "the camera came onto the machine";
            const Vec3 p = cam->transform().position(), ahead = stop + forward * 10.0f + Vec3(0, 1.5f, 0);
            EXPECT_FALSE(blocked(p, ahead)) << "the way ahead out of sight, from " << p.x << ", " << p.y << ", " << p.z;
            EXPECT_FALSE(blocked(p, m->transform().position() + Vec3(0, 1.5f, 0))) << "the machine out of sight";
            if (v == View::Chase && c.openBehind) {
                const Vec3 off = p - m->transform().position();
                EXPECT_LT(glm::dot(off, forward), -8.0f) << "behind the machine at about its distance";
                EXPECT_LT(std::fabs(glm::dot(off, heading * Vec3(1, 0, 0))), 1.0f) << "straight behind it";
                if (c.roof > 0.0f) EXPECT_LT(p.y, c.roof) << "below the roof";
            }
            Input::FeedMouseButton(1, false);
            Input::NewFrame();
        }
}

// Out from under the open shed along its length: the view comes back up behind the tractor
// smoothly once the roof is behind it, and the tractor inching to and fro at the roof's edge
// does not make it bob up and down or hop in and out.
TEST_F(CameraAmongBuildings, OutFromUnderARoofTheViewGoesBackSmoothlyAndHoldsStillAtItsEdge) {
    LoadFarm();
    SceneObject* tractor = machines[Tractor];
    const Quat north = QuatFromEuler({0, 0, 0});
    tractor->transform().SetPositionAndRotation({-30, 0, -35}, north);
    cam->gameObject().GetComponent<VehicleFollowCamera>()->Follow(tractor);
    Step(120);
    // The view relative to the tractor, frame by frame: it may glide, never jump.
    Vec3 last = cam->transform().position() - tractor->transform().position();
    float biggest = 0.0f;
    auto frame = [&](float z) {
        tractor->transform().setPosition({-30, 0, z});
        Step();
        const Vec3 now = cam->transform().position() - tractor->transform().position();
        biggest = std::max(biggest, glm::distance(now, last));
        last = now;
        return cam->transform().position();
    };
    ASSERT_LT(cam->transform().position().y, 4.05f) << "under the roof, below it";
    // Driven on at 2 m/s until the view's own spot, 10 m behind, is about at the roof's end
    // (7.7 m north of the shed's middle, its camera margin 0.6 m past that).
    float z = -35.0f;
    const float edge = -33.0f + 7.7f + 0.6f + 10.0f;
    while (z < edge) frame(z += 2.0f / 60.0f);
    // Inching a few decimetres to and fro about there for six seconds.
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 360; ++f) {
        const Vec3 p = frame(edge + 0.3f * std::sin(f * 6.2831853f / 120.0f));
        if (f >= 60) low = std::min(low, p.y), high = std::max(high, p.y);
    }
    EXPECT_LT(high - low, 0.3f) << "the view bobs at the roof's edge";
    EXPECT_LT(biggest, 0.25f) << "metres the view jumped in one frame at the roof's edge";
    // On out: back up to its full height and distance behind, without a jump.
    biggest = 0.0f;
    z = edge;
    for (int f = 0; f < 240; ++f) frame(z += 2.0f / 60.0f);
    for (int f = 0; f < 180; ++f) frame(z);
    EXPECT_LT(biggest, 0.25f) << "metres the view jumped in one frame on its way back";
    const Vec3 p = cam->transform().position() - tractor->transform().position();
    EXPECT_NEAR(p.y, 5.0f, 0.1f) << "back at its height";
    EXPECT_NEAR(-p.z, 10.0f, 0.2f) << "and its distance behind";
}

// The orbit held in by the wall behind: the wheel works from the distance shown. Turns away
// (which the wall stops) pile up nothing, and the first turns toward the screen come nearer at
// once; driven clear of the wall, a turn away goes out again.
TEST_F(CameraAmongBuildings, TheWheelZoomsTheOrbitFromWhereAWallHoldsIt) {
    vehicle->transform().SetPositionAndRotation({40, 0, 2}, QuatFromEuler({0, 0, 0}));  // the wall 8 m behind
    cam->ResetCamera();
    Step(60);
    cam->mode = CameraController::Mode::MouseOrbit;
    Step(240);
    auto reach = [&] { return glm::distance(cam->transform().position(), vehicle->transform().position()); };
    auto wheel = [&](float notches) {
        Input::NewFrame();
        Input::FeedScroll(notches);
        Step();
        Input::NewFrame();
        Step(240);
    };
    const float held = reach();
    ASSERT_LT(held, 8.0f) << "the wall holds the orbit in";
    struct Turn {
        float notches;
        float nearer;  // metres nearer than where the wall held it
        const char* what;
    } turns[] = {{-5, 0.0f, "away, into the wall: it stays"}, {2, 2.0f, "toward the screen: nearer at once"},
                 {-1, 1.0f, "away: back out one"}, {-4, 0.0f, "away, up to the wall again"}};
    for (const Turn& t : turns) {
        wheel(t.notches);
        EXPECT_NEAR(held - reach(), t.nearer, 0.15f) << t.what;
    }
    // Driven clear of the wall: away now goes out past where it held the view.
    vehicle->transform().setPosition({-40, 0, 0});
    Step(240);
    const float open = reach();
    wheel(-3);
    EXPECT_NEAR(reach() - open, 3.0f, 0.15f) << "nothing in the way, out by three";
}

// Blockers moved or grown after the camera first looked are kept out of where they are now: the
// camera hears of a blocker's own move, of its parent's, and of a new size.
TEST_F(CameraAmongBuildings, BlockersMovedOrGrownLaterAreKeptOutOfWhereTheyAreNow) {
    SceneObject* grove = scene().CreateObject("Grove");
    for (CameraBlocker* tree : {blockers[2], blockers[3]}) tree->transform().SetParent(&grove->transform());
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec3 at;  // the vehicle, facing +z: the chase view 10 m behind it, 5 m up
    } cases[] = {
        {"the wall set down 6 m behind", [&] { blockers[1]->transform().setPosition({-40, 3, -6}); }, {-40, 0, 0}},
        {"the tree carried 8 m behind by its parent", [&] { grove->transform().setPosition({-200, 0, 0}); }, {-120, 0, 0}},
        {"the roof grown over the open ground", [&] { blockers[0]->setSize({420, 1.1f, 30}); }, {-200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->mode = CameraController::Mode::SmoothFollow;
        c.change();
        vehicle->transform().SetPositionAndRotation(c.at, QuatFromEuler({0, 0, 0}));
        cam->ResetCamera();
        Step(120);
        const Vec3 p = cam->transform().position();
        EXPECT_TRUE(glm::distance(p, pivot()) < 9.5f || p.y < 4.0f) << "pulled in or lowered, not at its full place";
        for (CameraBlocker* b : blockers) {
            EXPECT_GE(b->Entry(pivot(), p), 1.0f) << "through " << b->name();
            for (const Vec3& corner : nearPlane()) EXPECT_GT(b->Distance(corner), 0.0f) << "the view cut by " << b->name();
        }
    }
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

namespace hm {
namespace {

// The farm as built for play: every tree's crown and trunk, the shed's roof and posts, the barn,
// the silos, the market and the pen's shelter keep a camera coming at them outside them.
class CameraOnTheFarm : public test::SceneTest {
protected:
    std::vector<Ref<CameraBlocker>> blockers;
    void SetUp() override {
        SceneTest::SetUp();
        Load([](Scene& s) { content::BuildPlayWorld(s); });
        for (CameraBlocker* b : scene().FindObjectsOfType<CameraBlocker>()) blockers.emplace_back(b);
    }
    // How far `p` stands off `box` along its axes (the largest of the three; 0 inside).
    static float offBox(const Bounds& box, const Vec3& p) {
        const Vec3 o = glm::abs(p - box.center()) - box.extents();
        return std::max({o.x, o.y, o.z, 0.0f});
    }
    // Where a camera wanted at `at`, looking from 15 m off it (each side, or above), may stand.
    std::vector<Vec3> approaches(const Vec3& at, bool fromAbove) const {
        std::vector<Vec3> stops;
        const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        if (fromAbove)
            stops.push_back(ClearOfBlockers(blockers, at + Vec3(0, 15, 0), at, CameraController::kBlockerMargin));
        else
            for (const Vec3& d : dirs) stops.push_back(ClearOfBlockers(blockers, at + d * 15.0f, at, CameraController::kBlockerMargin));
        return stops;
    }
};

TEST_F(CameraOnTheFarm, EverythingTallKeepsTheCameraOutside) {
    int trees = 0;
    // The models' own renderers (switched off once merged for drawing) give their boxes.
    for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>()) {
        SceneObject* o = &r->gameObject();
        const std::string& n = o->name;
        if (!r->mesh) continue;
        // The model's box in its own axes, and where a stop stands off it.
        const Bounds box = r->mesh->bounds();
        auto off = [&](const Vec3& p) { return offBox(box, o->transform().InverseTransformPoint(p)); };
        const Vec3 centre = o->transform().TransformPoint(box.center());
        SCOPED_TRACE(n + " at " + std::to_string(centre.x) + ", " + std::to_string(centre.z));
        if (n == "Tree") {
            ++trees;
            for (const Vec3& p : approaches(centre, false)) EXPECT_GT(off(p), 0.5f) << "into the crown";
            // The trunk, 1 m up: 0.22 m round.
            const Vec3 trunk(o->transform().position().x, 1.0f, o->transform().position().z);
            for (const Vec3& p : approaches(trunk, false)) EXPECT_GT(glm::distance(p, trunk), 0.22f + 0.5f) << "into the trunk";
        } else if (n == "Shed") {
            for (const Vec3& p : approaches(centre, true)) EXPECT_GT(p.y, box.max.y + 0.5f) << "through the roof";
            // Each post, 2 m up, where the shed stands it: 0.15 m round.
            for (const Vec2& at : content::ShedPosts()) {
                const Vec3 post = o->transform().TransformPoint({at.x, 2.0f, at.y});
                for (const Vec3& p : approaches(post, false))
                    EXPECT_GT(glm::distance(p, post), content::kShedPostRadius + 0.5f) << "into a post";
            }
        } else if (n == "Barn" || n == "Silo" || n == "Silo2" || n == "Market") {
            for (const Vec3& p : approaches(centre, false)) EXPECT_GT(off(p), 0.5f) << "into the walls";
            for (const Vec3& p : approaches(centre, true)) EXPECT_GT(off(p), 0.5f) << "through the roof";
        } else if (n == "AnimalPen") {
            const Vec3 shelter = o->transform().position() + Vec3(3.0f, 1.6f, -3.0f);  // 3 m across
            for (const Vec3& p : approaches(shelter, false)) EXPECT_GT(glm::distance(p, shelter), 1.5f + 0.5f) << "into the shelter";
        }
    }
    EXPECT_GT(trees, 30);
}

}  // namespace
}  // namespace hm
