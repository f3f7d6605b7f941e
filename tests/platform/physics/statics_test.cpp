// Static colliders the game moves now and then, among many that stand still, and bodies that
// come and go among them.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace hm::test {
namespace {

class Statics : public PhysicsTest {
protected:
    static std::string HitAt(float x, float z) {
        RaycastHit hit;
        if (!World().Raycast(Vec3(x, 20, z), Vec3(0, -1, 0), 40.0f, &hit)) return "nothing";
        return hit.collider->name();
    }
    // Rows of still boxes off to the side, so the moved one is one of many.
    static void Crowd(Scene& s) {
        for (int i = 0; i < 300; ++i)
            Box(s, "Still", Vec3(100.0f + (i % 20) * 3.0f, 1, (i / 20) * 3.0f), Vec3(1, 2, 1), false);
    }
};

TEST_F(Statics, AWallTheGameMovesIsWhereRaysFindItNextStep) {
    struct Case {
        const char* how;
        void (*move)(SceneObject& wall, SceneObject& holder);
        float x;  // where the wall stands afterwards
    };
    const Case cases[] = {
        {"moved itself", [](SceneObject& w, SceneObject&) { w.transform().setPosition(Vec3(10, 1, 0)); }, 10.0f},
        {"moved with its parent", [](SceneObject&, SceneObject& h) { h.transform().setPosition(Vec3(-12, 0, 0)); },
         -12.0f},
        {"scaled to twice its width", [](SceneObject& w, SceneObject&) { w.transform().setLocalScale(Vec3(8, 1, 1)); },
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SceneObject* wall = nullptr;
        SceneObject* holder = nullptr;
        Load([&](Scene& s) {
            Crowd(s);
            holder = s.CreateObject("Holder");
            wall = Box(s, "Wall", Vec3(0, 1, 0), Vec3(1, 2, 1), false, &holder->transform());
        });
        Run(5);
        ASSERT_EQ(HitAt(0, 0), "Wall");
        ASSERT_EQ(HitAt(c.x, 0), "nothing");
        c.move(*wall, *holder);
        Run(1);
        EXPECT_EQ(HitAt(c.x, 0), "Wall");
        if (c.x > 2.0f || c.x < -2.0f) EXPECT_EQ(HitAt(0, 0), "nothing") << "nothing is left where it stood";
        Run(5);
        c.move(*wall, *holder);  // the same pose again: no change, still there
        Run(1);
        EXPECT_EQ(HitAt(c.x, 0), "Wall");
    }
}

TEST_F(Statics, BodiesThatComeAndGoLeaveTheOthersFallingAndLanding) {
    std::vector<SceneObject*> crates;
    Load([&](Scene& s) {
        Ground(s);
        Crowd(s);
        for (int i = 0; i < 6; ++i) {
            SceneObject* c = Box(s, "Crate" + std::to_string(i), Vec3(i * 3.0f, 4.0f + i, 0), Vec3(1, 1, 1), false);
            Body(c);
            crates.push_back(c);
        }
    });
    Run(10);
    // Two leave mid-fall (the first and one in the middle), one more arrives.
    crates[0]->SetActive(false);
    crates[3]->SetActive(false);
    SceneObject* late = Box(scene(), "Late", Vec3(-4, 6, 0), Vec3(1, 1, 1), false);
    Body(late);
    Run(200);
    for (SceneObject* c : {crates[1], crates[2], crates[4], crates[5], late}) {
        SCOPED_TRACE(c->name);
        EXPECT_NEAR(c->transform().position().y, 0.5f, 0.05f) << "it fell and rests on the ground";
    }
    EXPECT_GT(crates[0]->transform().position().y, 3.0f) << "a body taken out stays where it was";
    crates[0]->SetActive(true);
    Run(200);
    EXPECT_NEAR(crates[0]->transform().position().y, 0.5f, 0.05f) << "back in, it falls again";
}

}  // namespace
}  // namespace hm::test
