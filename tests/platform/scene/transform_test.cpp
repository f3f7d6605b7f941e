// Transform conventions: left-handed frame, Euler order z-x-y, local/world poses.
#include <gtest/gtest.h>

#include <vector>

#include "support/SceneFixture.h"

namespace hm {
namespace {

// Checks Transform by setting one side of a pose and reading the other: Euler angles against
// forward and up, world position against local, a parent's move against a descendant's pose and
// change stamp. Expected vectors are worked out by hand and compared component by component within
// 1e-4, with a label that names the failed comparison. The fixture loads an empty scene before a
// test makes its objects. Several tests chain steps on the same objects, so an expectation can
// depend on setters called earlier in the test.
void expectVec(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class TransformTest : public test::SceneTest {
protected:
    SceneObject* make(const char* n, Transform* parent = nullptr) { return scene().CreateObject(n, parent); }
    void SetUp() override {
        SceneTest::SetUp();
        Load([](Scene&) {});
    }
};

TEST_F(TransformTest, EulerAnglesTurnForwardTheWayTheSceneFrameSays) {
    struct Case {
        Vec3 euler, forward, up;
    };
    // The last row tells the orders apart. Roll is zero, pitch takes forward to (0,-1,0) and up to
    // (0,0,1), then yaw turns up to (1,0,0) and leaves forward alone. With yaw before pitch,
    // forward would end at (1,0,0) instead.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // yaw right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // z, then x, then y
    };
    SceneObject* o = make("o");
    for (auto& c : cases) {
        o->transform().setEulerAngles(c.euler);
        expectVec(o->transform().forward(), c.forward, "forward");
        expectVec(o->transform().up(), c.up, "up");
    }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    // The inputs include negative angles and one above a full turn (400). The loop checks range
    // and rotation rather than the numbers, because different triples can describe the same
    // rotation.
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 400, 0}, {0, 180, 0}, {45, 270, 15}};
    SceneObject* o = make("o");
    for (auto& e : cases) {
        o->transform().setEulerAngles(e);
        const Vec3 r = o->transform().eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(r[i], 0.0f);
            EXPECT_LT(r[i], 360.0f);
        }
        // Same rotation as what was set.
        const Quat a = QuatFromEuler(e), b = QuatFromEuler(r);
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1
        // and its absolute value is compared.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    // Here the numbers themselves must come back, each raised by 360: -10 becomes 350, -20 becomes
    // 340, -30 becomes 330.
    o->transform().setEulerAngles({-10, -20, -30});
    expectVec(o->transform().eulerAngles(), {350, 340, 330}, "negative angles wrap");
}

TEST_F(TransformTest, ChildPosesFollowTheParent) {
    SceneObject* p = make("p");
    SceneObject* c = make("c", &p->transform());
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0,0,1) doubles to (0,0,2), yaw 90 turns
    // it to (2,0,0), and the parent's (10,0,0) makes (12,0,0).
    expectVec(c->transform().position(), {12, 0, 0}, "scaled, rotated, moved");
    expectVec(c->transform().forward(), {1, 0, 0}, "child forward");
    c->transform().setPosition({10, 4, 0});
    // The world offset from the parent is (0,4,0). Yaw does not touch y, and dividing by the scale
    // of 2 leaves 2.
    expectVec(c->transform().localPosition(), {0, 2, 0}, "world set gives local");
    expectVec(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1}, "inverse point");

    // Re-parenting keeps the world pose unless asked not to.
    c->transform().SetParent(nullptr);
    expectVec(c->transform().position(), {10, 4, 0}, "kept world position");
    // As a root, the child's local position equals its world position, (10,4,0). Passing false
    // keeps those local numbers under the parent, so this time the world pose is what changes.
    c->transform().SetParent(&p->transform(), false);
    expectVec(c->transform().localPosition(), {10, 4, 0}, "kept local position");
}

// A move marks only what was up to date below it: what was already stale, and a watched
// transform under it, must still see every later move.
TEST_F(TransformTest, MovesReachEveryDescendantWhateverWasReadBetween) {
    struct Case {
        const char* name;
        bool readBetween;  // the grandchild's pose read between the two moves
        bool moveMiddle;   // the second move is the middle one's, not the root's
    } cases[] = {
        {"nothing read between", false, false},
        {"grandchild read between", true, false},
        {"middle moved second, nothing read", false, true},
        {"middle moved second after a read", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = make("root");
        SceneObject* mid = make("mid", &root->transform());
        SceneObject* leaf = make("leaf", &mid->transform());
        leaf->transform().setLocalPosition({0, 0, 1});
        std::vector<Transform*> moved;
        ASSERT_TRUE(leaf->transform().addMoveWatch(&moved));
        expectVec(leaf->transform().position(), {0, 0, 1}, "before");
        const std::uint64_t stamp0 = leaf->transform().changeStamp();

        root->transform().setPosition({5, 0, 0});
        ASSERT_EQ(moved.size(), 1u);
        moved.clear();
        leaf->transform().moveSeen(&moved);
        const std::uint64_t stamp1 = leaf->transform().changeStamp();
        EXPECT_NE(stamp1, stamp0);
        if (c.readBetween) expectVec(leaf->transform().position(), {5, 0, 1}, "between");

        if (c.moveMiddle) mid->transform().setLocalPosition({0, 3, 0});
        else root->transform().SetPositionAndRotation({5, 0, 0}, QuatFromEuler({0, 90, 0}));
        EXPECT_EQ(moved.size(), 1u) << "the watched leaf is told again";
        EXPECT_NE(leaf->transform().changeStamp(), stamp1);
        expectVec(leaf->transform().position(), c.moveMiddle ? Vec3(5, 3, 1) : Vec3(6, 0, 0), "after");
        leaf->transform().removeMoveWatch(&moved);
        scene().Destroy(root);
    }
}

// Two watchers (the physics world and the camera) each hear of every move on their own list,
// whatever the other has seen; a third is refused, and a watch ends with its transform.
TEST_F(TransformTest, TwoWatchersHearOfEachMoveApart) {
    SceneObject* root = make("root");
    SceneObject* leaf = make("leaf", &root->transform());
    std::vector<Transform*> physics, camera, third;
    Transform& t = leaf->transform();
    ASSERT_TRUE(t.addMoveWatch(&physics));
    ASSERT_TRUE(t.addMoveWatch(&camera));
    EXPECT_TRUE(t.addMoveWatch(&camera)) << "watching twice is one watch";
    EXPECT_FALSE(t.addMoveWatch(&third));

    root->transform().setPosition({1, 0, 0});
    root->transform().setPosition({2, 0, 0});
    EXPECT_EQ(physics.size(), 1u);
    EXPECT_EQ(camera.size(), 1u);
    EXPECT_TRUE(third.empty());

    // The camera deals with its move; the physics world has not yet.
    camera.clear();
    t.moveSeen(&camera);
    t.setLocalPosition({0, 1, 0});
    EXPECT_EQ(physics.size(), 1u) << "still queued once";
    EXPECT_EQ(camera.size(), 1u);

    // Unwatched by one, the other still hears; with no watcher the moves reach no list.
    t.removeMoveWatch(&physics);
    EXPECT_TRUE(physics.empty()) << "a queued transform leaves the list with its watch";
    camera.clear();
    t.moveSeen(&camera);
    root->transform().setPosition({3, 0, 0});
    EXPECT_TRUE(physics.empty());
    EXPECT_EQ(camera.size(), 1u);
    ASSERT_TRUE(t.addMoveWatch(&third)) << "a slot freed is taken";

    // Destroyed while queued, it leaves every list.
    scene().Destroy(leaf);
    Step();
    EXPECT_TRUE(camera.empty());
    root->transform().setPosition({4, 0, 0});
    EXPECT_TRUE(third.empty());
}

TEST_F(TransformTest, LookAtTurnsForwardAndKeepsTheRotationForDegenerateTargets) {
    SceneObject* o = make("o");
    o->transform().setPosition({0, 0, 0});
    o->transform().LookAt({5, 0, 5});
    expectVec(o->transform().forward(), glm::normalize(Vec3(1, 0, 1)), "diagonal");
    expectVec(o->transform().eulerAngles(), {0, 45, 0}, "yaw 45");
    // Taken at yaw 45 rather than at identity, so a LookAt that fell back to identity would fail:
    // that dot product is about 0.92.
    const Quat before = o->transform().rotation();
    o->transform().LookAt({0, 0, 0});   // zero direction
    o->transform().LookAt({0, 10, 0});  // straight up
    EXPECT_NEAR(std::fabs(glm::dot(before, o->transform().rotation())), 1.0f, 1e-5);
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    SceneObject* p = make("p");
    for (const char* n : {"a", "b", "c"}) make(n, &p->transform());
    // Moving the last of a, b, c to index 0 shifts the other two up by one without swapping them,
    // hence "cab".
    p->transform().GetChild(2)->SetSiblingIndex(0);
    std::string order;
    for (int i = 0; i < p->transform().childCount(); ++i) order += p->transform().GetChild(i)->gameObject().name;
    EXPECT_EQ(order, "cab");
    EXPECT_EQ(p->transform().GetChild(3), nullptr);  // logged, not a crash
    EXPECT_EQ(p->transform().Find("b")->gameObject().name, "b");
}

}  // namespace
}  // namespace hm
