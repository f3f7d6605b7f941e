// The round colliders' surfaces stand where their sizes say, turned and scaled with their
// objects: a capsule's round side and round ends, a box's rounded upright edges (and its flat
// faces kept where the box's size puts them).
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace hm::test {
namespace {

class Shapes : public PhysicsTest {
protected:
    // Metres from `from` along `dir` to the first solid (-1: none within 20 m).
    static float Along(const Vec3& from, const Vec3& dir) {
        RaycastHit hit;
        return World().Raycast(from, dir, 20.0f, &hit) ? hit.distance : -1.0f;
    }
};

TEST_F(Shapes, ACapsulesSurfaceIsWhereItsRadiusAndHeightSay) {
    using Axis = CapsuleCollider::Axis;
    struct Case {
        const char* what;
        float radius, height;
        Axis axis;
        Vec3 scale;
        float yaw;
        float across;  // metres from the middle to the round side, seen along x
        float along;   // from the middle to the end along the axis
    };
    const Case cases[] = {
        {"upright", 0.3f, 4.0f, Axis::Y, {1, 1, 1}, 0, 0.3f, 2.0f},
        {"upright, scaled", 0.3f, 4.0f, Axis::Y, {2, 0.5f, 1}, 0, 0.6f, 1.0f},
        {"shorter than wide: a ball", 0.5f, 0.4f, Axis::Y, {1, 1, 1}, 0, 0.5f, 0.5f},
        {"lying along x, turned a quarter", 0.25f, 3.0f, Axis::X, {1, 1, 1}, 90, 0.25f, 1.5f},
        {"lying along z", 0.25f, 3.0f, Axis::Z, {1, 1, 1}, 0, 0.25f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at(0, 10, 0);
        Load([&](Scene& s) {
            SceneObject* o = s.CreateObject("Post");
            o->transform().SetPositionAndRotation(at, QuatFromEuler({0, c.yaw, 0}));
            o->transform().setLocalScale(c.scale);
            o->AddComponent<CapsuleCollider>(c.radius, c.height, Vec3(0), c.axis);
        });
        Run(1);
        // The axis in the world: upright, or lying along z once turned or built so.
        const bool upright = c.axis == Axis::Y;
        const Vec3 axis = upright ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        const Vec3 side = Vec3(1, 0, 0);
        EXPECT_NEAR(Along(at + side * 8.0f, -side), 8.0f - c.across, 0.01f) << "the round side";
        EXPECT_NEAR(Along(at + axis * 8.0f, -axis), 8.0f - c.along, 0.01f) << "the round end";
        // Beside the straight part, off the middle by less than the ends: still the radius.
        if (c.along - c.across > 0.2f) {
            const Vec3 off = at + axis * (c.along - c.across - 0.1f);
            EXPECT_NEAR(Along(off + side * 8.0f, -side), 8.0f - c.across, 0.01f) << "the straight part";
        }
    }
}

TEST_F(Shapes, ABoxWithRoundedEdgesKeepsItsFacesAndRoundsItsUprightEdgesOnly) {
    struct Case {
        const char* what;
        Vec3 size;
        float radius;
        Vec3 scale;
        float corner;  // metres from the middle to the surface along the level diagonal
    };
    const float d = std::sqrt(2.0f);
    const Case cases[] = {
        {"sharp", {2, 2, 2}, 0.0f, {1, 1, 1}, d},
        {"rounded", {2, 2, 2}, 0.5f, {1, 1, 1}, 0.5f * d + 0.5f},
        {"rounded, scaled", {2, 2, 2}, 0.5f, {2, 1, 2}, d + 1.0f},
        {"rounded past half its width: round", {2, 2, 2}, 3.0f, {1, 1, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at(0, 10, 0);
        Load([&](Scene& s) {
            SceneObject* o = s.CreateObject("Crate");
            o->transform().setPosition(at);
            o->transform().setLocalScale(c.scale);
            o->AddComponent<BoxCollider>(c.size)->setCornerRadius(c.radius);
        });
        Run(1);
        const Vec3 half = c.size * c.scale * 0.5f;
        const Vec3 diagonal = glm::normalize(Vec3(1, 0, 1));
        EXPECT_NEAR(Along(at + Vec3(8, 0, 0), {-1, 0, 0}), 8.0f - half.x, 0.01f) << "its side face";
        EXPECT_NEAR(Along(at + Vec3(0, 0, -8), {0, 0, 1}), 8.0f - half.z, 0.01f) << "its end face";
        EXPECT_NEAR(Along(at + Vec3(0, 8, 0), {0, -1, 0}), 8.0f - half.y, 0.01f) << "its top";
        // The top stays flat out to the rounded edge: a ray down by the corner meets it at its
        // height if it is inside the rounding, and misses it outside.
        const float r = std::min({c.radius * std::max(c.scale.x, c.scale.z), half.x, half.z});
        EXPECT_NEAR(Along(at + diagonal * 8.0f, -diagonal), 8.0f - c.corner, 0.02f) << "its upright edge";
        if (r > 0.1f) {
            const Vec3 cut = at + Vec3(half.x - 0.05f, 8, half.z - 0.05f);  // inside the square corner
            EXPECT_LT(Along(cut, {0, -1, 0}), 0.0f) << "the rounded-off corner is open";
        }
    }
}

}  // namespace
}  // namespace hm::test
