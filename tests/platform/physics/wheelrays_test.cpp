// A wheel's ray against the solids near its vehicle gives what a ray through the whole world
// gives: the same object, point and normal, the vehicle itself and triggers never hit, and the
// kept statics follow the world as statics come, go and move.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace hm::test {
namespace {

// The world's own answer, with the wheel's filter: solids only, never the vehicle.
struct WorldRay : btCollisionWorld::ClosestRayResultCallback {
    WorldRay(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
        m_collisionFilterGroup = PhysicsGroup::Query;
        m_collisionFilterMask = PhysicsGroup::Solids;
    }
    const btCollisionObject* self;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};

class WheelRays : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Load([&](Scene& s) {
            // Two ground tiles meeting at x = 0, a shed turned 30 degrees, a crop patch, a
            // loose crate and the vehicle's own body over them.
            Box(s, "West", {-20, -0.5f, 0}, {40, 1, 40}, false);
            Box(s, "East", {20, -0.5f, 0}, {40, 1, 40}, false);
            shed_ = Box(s, "Shed", {5, 1, 5}, {2, 2, 2}, false);
            shed_->transform().setEulerAngles({0, 30, 0});
            Box(s, "Patch", {0, 0.5f, -5}, {2, 1, 2}, true);
            crate_ = Box(s, "Crate", {-5, 1, 0}, {1, 1, 1}, false);
            Body(crate_, 10.0f, false);
            self_ = Box(s, "Self", {0, 3, 0}, {2, 1, 3}, false);
            Body(self_, 100.0f, false);
        });
        Run(1);
    }

    const btCollisionObject& self() { return *World().bodyOf(*self_->GetComponent<Rigidbody>()); }

    // The wheel's ray and the world's agree on this ray; returns the object hit (null: none).
    const btCollisionObject* Agree(Vec3 a, Vec3 b) {
        const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
        WheelRayHit hit;
        const bool got = World().WheelRay(from, to, self(), cache_, hit);
        WorldRay want(from, to, &self());
        World().bullet().rayTest(from, to, want);
        SCOPED_TRACE(testing::Message() << "ray (" << a.x << ", " << a.y << ", " << a.z << ") to (" << b.x << ", " << b.y
                                        << ", " << b.z << ")");
        EXPECT_EQ(got, want.hasHit());
        if (!got || !want.hasHit()) return nullptr;
        EXPECT_EQ(hit.object, want.m_collisionObject);
        // The world's ray test iterates toward the hit; the box test solves it exactly.
        const float length = (to - from).length();
        EXPECT_NEAR(hit.fraction * length, want.m_closestHitFraction * length, 1e-3f);
        EXPECT_GT(hit.normal.normalized().dot(want.m_hitNormalWorld.normalized()), 0.999f);
        return hit.object;
    }
    // A round post and a bale with rounded edges in the vehicle's reach, beside the shed.
    void AddRoundSolids() {
        SceneObject* post = scene().CreateObject("Post");
        post->transform().setPosition({-5, 0, 5});
        post->AddComponent<CapsuleCollider>(0.3f, 4.0f, Vec3(0, 2, 0));
        Box(scene(), "Bale", {5, 0.5f, -5}, {2, 1, 2}, false)->GetComponent<BoxCollider>()->setCornerRadius(0.5f);
        Run(1);
    }
    SceneObject* shed_ = nullptr;
    SceneObject* crate_ = nullptr;
    SceneObject* self_ = nullptr;
    WheelRayCache cache_;
};

TEST_F(WheelRays, AgreeWithTheWholeWorldsRay) {
    struct Case {
        Vec3 from, to;
        bool hits;
    };
    const Case cases[] = {
        {{3, 2, 3}, {3, -2, 3}, true},            // the ground
        {{5, 4, 5}, {5, 0, 5}, true},             // the shed's roof
        {{5.9f, 4, 5.5f}, {5.9f, 0, 5.5f}, true}, // by the turned shed's corner
        {{9, 1, 5}, {3, 1, 5}, true},             // into the shed's side
        {{0, 2, -5}, {0, -2, -5}, true},          // through the patch (a trigger) to the ground
        {{-5, 4, 0}, {-5, 0, 0}, true},           // the crate
        {{0, 3, 0}, {0, -1, 0}, true},            // out of the vehicle's own body: the ground
        {{0, 2, 10}, {0, -2, 10}, true},          // on the seam of two tiles
        {{0, 2, 30}, {0, 0.5f, 30}, false},       // short of the ground
        {{500, 2, 500}, {500, -2, 500}, false},   // far from everything kept
        {{3, -0.5f, 3}, {3, -2, 3}, false},       // from inside the ground
    };
    for (const Case& c : cases) EXPECT_EQ(Agree(c.from, c.to) != nullptr, c.hits);
}

// Round solids are not boxes: the wheel's ray tests them as the world's ray does, and one that
// starts inside a post (a wheel beside a trunk its body brushes) passes out of it to the ground.
TEST_F(WheelRays, AgreeWithTheWholeWorldsRayOnRoundSolids) {
    AddRoundSolids();
    struct Case {
        Vec3 from, to;
        bool ground;  // the ray ends on the ground, not on the round solid
    };
    const Case cases[] = {
        {{-5, 6, 5}, {-5, 0, 5}, false},                // the post's round top
        {{-3, 1, 5}, {-7, 1, 5}, false},                // into its round side
        {{-4.9f, 1.5f, 5}, {-4.9f, -1, 5}, true},       // from inside it
        {{5, 3, -5}, {5, 0, -5}, false},                // the bale's flat top
        {{5.95f, 3, -4.05f}, {5.95f, -1, -4.05f}, true}, // by its rounded-off corner
    };
    for (const Case& c : cases) {
        const btCollisionObject* hit = Agree(c.from, c.to);
        ASSERT_NE(hit, nullptr);
        const bool ground = hit->getWorldTransform().getOrigin().y() < -0.4f;  // the tiles lie under y = 0
        EXPECT_EQ(ground, c.ground) << "ray from " << c.from.x << ", " << c.from.y << ", " << c.from.z;
    }
}

TEST_F(WheelRays, KeptStaticsFollowTheWorld) {
    ASSERT_NE(Agree({5, 4, 5}, {5, 0, 5}), nullptr);
    const btCollisionObject* roof = Agree({5, 4, 5}, {5, 0, 5});
    // The shed moves: its old place shows the ground, its new place the roof.
    shed_->transform().setPosition({-3, 1, 6});  // within the statics kept around the vehicle
    Run(1);
    EXPECT_NE(Agree({5, 4, 5}, {5, 0, 5}), roof);
    EXPECT_EQ(Agree({-3, 4, 6}, {-3, 0, 6}), roof);
    // The crate moves with no new static: it is hit where it is now.
    crate_->transform().setPosition({2, 1, -2});
    Run(1);
    EXPECT_NE(Agree({2, 4, -2}, {2, 0, -2}), nullptr);
    // The shed is gone: nothing kept points at it any more.
    shed_->scene().Destroy(shed_);
    shed_ = nullptr;
    Run(1);
    EXPECT_NE(Agree({-3, 4, 6}, {-3, 0, 6}), roof);
    // The vehicle drives far off: the statics around it are gathered again.
    self_->transform().setPosition({-30, 3, -15});
    Run(1);
    EXPECT_NE(Agree({-31, 2, -15}, {-31, -2, -15}), nullptr);
    EXPECT_EQ(Agree({-31, 2, -25}, {-31, 0.5f, -25}), nullptr);
}

}  // namespace
}  // namespace hm::test
