// Trigger events, static and moving colliders, the kinematic switch and transform writes.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "PhysicsFixture.h"

namespace hm::test {
namespace {

using Log = std::vector<std::string>;

// Builds small scenes of box colliders, steps the world 0.02 s at a time and compares what the
// physics reports with exact expectations. Most cases attach TriggerLog components that append to
// the shared log, so the order and number of its lines are the result under test; others read
// poses, velocities or ray hits directly. The Load callbacks fill gate, mover and rb, which the
// test bodies then use to drive the scene between runs. The log is emptied during set-up, and some
// tests clear it again midway so that later counts start from zero.
class Triggers : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        log.clear();
    }
    // A gate trigger at the origin and a body that slides through it along +x, no gravity.
    void BuildGate(float speed) {
        // The speed is captured by value and the members through this, so the callback can store
        // the objects it creates for use after Load returns. The half widths are 1 and 0.5, so the
        // two boxes overlap while the mover's x lies between -1.5 and 1.5. At speed 5 from x = -5
        // that is from about frame 35 to about frame 65.
        Load([&, speed](Scene& s) {
            gate = Box(s, "Gate", Vec3(0, 1, 0), Vec3(2, 2, 2), true);
            gate->AddComponent<TriggerLog>(&log);
            mover = Box(s, "Mover", Vec3(-5, 1, 0), Vec3(1, 1, 1), false);
            mover->AddComponent<TriggerLog>(&log);
            rb = Body(mover, 10.0f, false);
            rb->setVelocity(Vec3(speed, 0, 0));
        });
    }
    // TriggerLog components hold a pointer to this vector, so tests empty it with clear() and the
    // components go on writing to the same object.
    Log log;
    SceneObject* gate = nullptr;
    SceneObject* mover = nullptr;
    Rigidbody* rb = nullptr;
};

TEST_F(Triggers, EnterAndExitOnceEachPerOverlapOnBothObjects) {
    BuildGate(5.0f);
    Run(50);  // 1 s: from x=-5 through the gate to x=0 (still inside)
    // The whole vector is compared, which fixes the order as well as the count: the gate hears of
    // the overlap before the mover does.
    EXPECT_EQ(log, (Log{"Gate: Enter Mover", "Mover: Enter Gate"}));
    Run(50);  // out at the far side
    EXPECT_EQ(log, (Log{"Gate: Enter Mover", "Mover: Enter Gate", "Gate: Exit Mover", "Mover: Exit Gate"}));
    // Back through it: a second overlap, a second pair of events.
    rb->setVelocity(Vec3(-5, 0, 0));
    // Three seconds at speed 5 cover 15 units, so the body returns from about x = 5, crosses the
    // whole gate and ends well beyond it.
    Run(150);
    // The counts include the first pass, since the log was not cleared: two passes with an enter
    // and an exit on each of two objects make 8 lines.
    EXPECT_EQ(Count(log, "Gate: Enter Mover"), 2);
    EXPECT_EQ(Count(log, "Gate: Exit Mover"), 2);
    EXPECT_EQ(log.size(), 8u);
}

TEST_F(Triggers, ABodyAsleepInsideAVolumeStaysInsideUntilMovedOut) {
    Load([&](Scene& s) {
        Ground(s);
        gate = Box(s, "Zone", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
        gate->AddComponent<TriggerLog>(&log);
        // The crate's bottom starts at y = 0.1, so it drops a short way and settles. Only the zone
        // carries a log, so each event adds one line instead of two.
        mover = Box(s, "Crate", Vec3(0, 0.6f, 0), Vec3(1, 1, 1), false);
        rb = Body(mover);
    });
    Run(400);  // 8 s: it lands, settles and falls asleep in the zone
    EXPECT_EQ(log, (Log{"Zone: Enter Crate"}));
    // Writing the transform moves the body at once.
    mover->transform().setPosition(Vec3(20, 0.5f, 0));
    // Read before any step runs, so the write to the transform has to reach the body immediately
    // and not at the next simulation step.
    EXPECT_NEAR(rb->position().x, 20.0f, 1e-4f);
    Run(1);
    EXPECT_NEAR(rb->position().x, 20.0f, 0.01f);
    // One step is enough for the exit even though the body had come to rest. At x = 20 it is far
    // outside the zone, which reaches to x = 2.
    EXPECT_EQ(log, (Log{"Zone: Enter Crate", "Zone: Exit Crate"}));
}

// Taking either side out of the world ends the overlap at once; bringing it back re-enters.
struct Removal {
    // Also used as the suffix of the generated test name, so it has to be unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    std::function<void(SceneObject* gate, SceneObject* mover)> off;
    std::function<void(SceneObject* gate, SceneObject* mover)> on;  // null: cannot come back
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// in place of the raw bytes of the struct.
void PrintTo(const Removal& r, std::ostream* os) { *os << r.name; }

// Triggers already brings the fixture base class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TriggerRemoval : public Triggers, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemoval, FiresExitThenNothingAndEntersAgainWhenBack) {
    const Removal& r = GetParam();
    Load([&](Scene& s) {
        gate = Box(s, "Gate", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
        gate->AddComponent<TriggerLog>(&log);
        // Both boxes share a centre and the body has no gravity, so they overlap from the start
        // and stay that way until one of them is taken out.
        mover = Box(s, "Mover", Vec3(0, 1, 0), Vec3(1, 1, 1), false);
        mover->AddComponent<TriggerLog>(&log);
        Body(mover, 10.0f, false);
    });
    Run(3);
    ASSERT_EQ(log, (Log{"Gate: Enter Mover", "Mover: Enter Gate"}));
    // Cleared before the removal, so the counts of exactly one below cannot include the first
    // enter pair.
    log.clear();
    r.off(gate, mover);
    // The exit goes out right away, to both sides.
    EXPECT_EQ(Count(log, "Gate: Exit Mover"), 1);
    EXPECT_EQ(Count(log, "Mover: Exit Gate"), 1);
    const size_t afterExit = log.size();
    // The size was noted after the exits, so a repeated exit or a stray enter during these frames
    // would change it.
    Run(20);
    EXPECT_EQ(log.size(), afterExit) << "nothing more while it is out";
    // The destroy cases stop here: one of the two pointers refers to an object that is gone and
    // must not be used again.
    if (!r.on) return;
    r.on(gate, mover);
    Run(2);
    EXPECT_EQ(Count(log, "Gate: Enter Mover"), 1);
    EXPECT_EQ(Count(log, "Mover: Enter Gate"), 1);
}

// Three ways out of the world, each applied to both sides: disabling the collider, deactivating
// the object and destroying it. The first two can be undone and carry a second callback; the
// destroy cases pass null for it.
INSTANTIATE_TEST_SUITE_P(
    Sides, TriggerRemoval,
    ::testing::Values(
        Removal{"TriggerDisabled", [](SceneObject* g, SceneObject*) { g->GetComponent<BoxCollider>()->setEnabled(false); },
                [](SceneObject* g, SceneObject*) { g->GetComponent<BoxCollider>()->setEnabled(true); }},
        Removal{"ColliderDisabled", [](SceneObject*, SceneObject* m) { m->GetComponent<BoxCollider>()->setEnabled(false); },
                [](SceneObject*, SceneObject* m) { m->GetComponent<BoxCollider>()->setEnabled(true); }},
        Removal{"TriggerDeactivated", [](SceneObject* g, SceneObject*) { g->SetActive(false); },
                [](SceneObject* g, SceneObject*) { g->SetActive(true); }},
        Removal{"BodyDeactivated", [](SceneObject*, SceneObject* m) { m->SetActive(false); },
                [](SceneObject*, SceneObject* m) { m->SetActive(true); }},
        Removal{"TriggerDestroyed",
                [](SceneObject* g, SceneObject*) {
                    g->scene().Destroy(g);
                    Engine::instance().Step(1, 0.0f);  // destroys happen at the end of the frame
                },
                nullptr},
        Removal{"BodyDestroyed",
                [](SceneObject*, SceneObject* m) {
                    m->scene().Destroy(m);
                    Engine::instance().Step(1, 0.0f);
                },
                nullptr}),
    [](const ::testing::TestParamInfo<Removal>& i) { return std::string(i.param.name); });

TEST_F(Triggers, SettingEnabledToItsValueChangesNothing) {
    Load([&](Scene& s) {
        gate = Box(s, "Gate", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
        gate->AddComponent<TriggerLog>(&log);
        mover = Box(s, "Mover", Vec3(0, 1, 0), Vec3(1, 1, 1), false);
        Body(mover, 10.0f, false);
    });
    Run(3);
    for (int i = 0; i < 5; ++i) {
        // If the setter took the collider out and put it back even for an unchanged value, each
        // round would add an exit and a second enter to the log.
        gate->GetComponent<BoxCollider>()->setEnabled(true);
        mover->GetComponent<BoxCollider>()->setEnabled(true);
        Run(1);
    }
    EXPECT_EQ(log, (Log{"Gate: Enter Mover"}));
}

TEST_F(Triggers, TriggerPairsUnderAMovingBodyReachToolPatchAndBody) {
    // A vehicle-like body carrying a trigger (a working tool) slides over a static trigger (a
    // crop patch). The body's own collider sits above the patch and never touches it.
    Load([&](Scene& s) {
        // The patch fills y from 0 to 0.5. The tool's world height is 3 - 2.5 = 0.5, so it spans
        // 0.25 to 0.75 and cuts into the patch, while the vehicle's own box starts at 2.5 and
        // passes clear above.
        SceneObject* patch = Box(s, "Patch", Vec3(0, 0.25f, 0), Vec3(2, 0.5f, 2), true);
        patch->AddComponent<TriggerLog>(&log);
        mover = Box(s, "Vehicle", Vec3(-6, 3, 0), Vec3(2, 1, 2), false);
        mover->AddComponent<TriggerLog>(&log);
        SceneObject* tool = Box(s, "Tool", Vec3(0, -2.5f, 0), Vec3(1, 0.5f, 1), true, &mover->transform());
        tool->AddComponent<TriggerLog>(&log);
        rb = Body(mover, 100.0f, false);
        rb->setVelocity(Vec3(4, 0, 0));
    });
    // Tool and patch overlap while the vehicle's x is between -1.5 and 1.5. At speed 4 from x = -6
    // that begins after about 1.1 s, and at 1.5 s the two are centred on each other.
    Run(75);  // 1.5 s: the tool is over the patch
    EXPECT_EQ(Count(log, "Patch: Enter Tool"), 1);
    EXPECT_EQ(Count(log, "Tool: Enter Patch"), 1);
    EXPECT_EQ(Count(log, "Vehicle: Enter Patch"), 1) << "the body's object hears of its child's triggers";
    // Three lines in total rule out a "Patch: Enter Vehicle", which the separate counts above
    // would let through.
    EXPECT_EQ(log.size(), 3u) << "the body collider never met the patch, and the tool never meets its own body";
    Run(100);
    EXPECT_EQ(Count(log, "Patch: Exit Tool"), 1);
    EXPECT_EQ(Count(log, "Vehicle: Exit Patch"), 1);
}

TEST_F(Triggers, StaticPairsCostNothingAndReportNothing) {
    Load([&](Scene& s) {
        Ground(s);
        for (int i = 0; i < 3; ++i) {
            // Overlapping each other and the ground.
            SceneObject* t = Box(s, std::string(1, static_cast<char>('A' + i)), Vec3(i * 0.5f, 0, 0), Vec3(2, 2, 2), true);
            t->AddComponent<TriggerLog>(&log);
        }
        Box(s, "Wall", Vec3(0, 1, 0), Vec3(1, 2, 1), false)->AddComponent<TriggerLog>(&log);
    });
    Run(20);
    EXPECT_TRUE(log.empty());
    // An empty log could also mean that pairs were found and then dropped. Bullet's own counters
    // show that no contact manifold and no broadphase pair exists for these overlapping boxes.
    EXPECT_EQ(World().bullet().getDispatcher()->getNumManifolds(), 0);
    EXPECT_EQ(World().bullet().getPairCache()->getNumOverlappingPairs(), 0);
}

TEST_F(Triggers, KinematicBodiesFollowTheirTransformAndTrigger) {
    Load([&](Scene& s) {
        gate = Box(s, "Gate", Vec3(0, 1, 0), Vec3(2, 2, 2), true);
        gate->AddComponent<TriggerLog>(&log);
        mover = Box(s, "Lift", Vec3(-5, 1, 0), Vec3(1, 1, 1), false);
        rb = Body(mover);
        rb->setIsKinematic(true);
    });
    for (int i = 0; i < 100; ++i) {
        // Positions run from -5 to 4.9 in steps of 0.1, so the lift enters and leaves the gate
        // within the loop. Each write comes before the step that has to pick it up.
        mover->transform().setPosition(Vec3(-5 + i * 0.1f, 1, 0));
        Run(1);
    }
    EXPECT_NEAR(mover->transform().position().y, 1.0f, 1e-5f) << "no gravity on a kinematic body";
    EXPECT_EQ(log, (Log{"Gate: Enter Lift", "Gate: Exit Lift"}));
}

TEST_F(Triggers, TheKinematicSwitchHaltsTheBody) {
    Load([&](Scene& s) {
        Ground(s);
        mover = Box(s, "Tractor", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), false);
        rb = Body(mover, 1000.0f);
    });
    Run(30);
    rb->setVelocity(Vec3(0, 0, 8));
    rb->setAngularVelocity(Vec3(0, 1, 0));
    Run(2);
    // Makes sure the body is really moving; otherwise the zero velocities expected below would
    // prove nothing.
    ASSERT_GT(rb->velocity().z, 5.0f);
    const Vec3 where = rb->position();
    // On and straight off again with no step between, so the switch itself has to clear both
    // velocities and the body must not get them back.
    rb->setIsKinematic(true);
    rb->setIsKinematic(false);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0.0f));
    Run(20);
    EXPECT_LT(glm::length(rb->position() - where), 0.02f) << "it stays where it was halted";
}

TEST_F(Triggers, NothingMovesWhileTheTimeScaleIsZero) {
    BuildGate(5.0f);
    Run(10);
    const Vec3 before = rb->position();
    const double simulated = World().simulatedSeconds();
    Time::setTimeScale(0.0f);
    Run(60);
    // EXPECT is used here because it carries on after a failure, so the time scale, a static
    // setting, is still put back to 1 below.
    EXPECT_EQ(rb->position(), before);
    EXPECT_EQ(World().simulatedSeconds(), simulated);
    Time::setTimeScale(1.0f);
    Run(10);
    EXPECT_GT(rb->position().x, before.x + 0.5f);
}

TEST_F(Triggers, EachSolidOfABodyIsNamedOnItsOwn) {
    // Two solid colliders under one body: a trigger touching only the rear one names it.
    Load([&](Scene& s) {
        gate = Box(s, "Gate", Vec3(0, 1, -2), Vec3(1, 1, 1), true);
        gate->AddComponent<TriggerLog>(&log);
        // The root has a body but no collider of its own. Rear sits at z = -2, right in the gate,
        // while Front at z = 1 stays clear of it, so the log has to give the child's name.
        mover = s.CreateObject("Trailer");
        mover->transform().setPosition(Vec3(0, 1, 0));
        Box(s, "Front", Vec3(0, 0, 1), Vec3(1, 1, 1), false, &mover->transform());
        Box(s, "Rear", Vec3(0, 0, -2), Vec3(1, 1, 1), false, &mover->transform());
        Body(mover, 10.0f, false);
    });
    Run(3);
    EXPECT_EQ(log, (Log{"Gate: Enter Rear"}));
}

TEST_F(Triggers, ADisabledSolidNoLongerHoldsAnything) {
    SceneObject* shelf = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        shelf = Box(s, "Shelf", Vec3(0, 2, 0), Vec3(4, 0.2f, 4), false);
        mover = Box(s, "Crate", Vec3(0, 2.7f, 0), Vec3(1, 1, 1), false);
        rb = Body(mover);
    });
    Run(300);  // settled on the shelf, asleep
    // The shelf's top is at 2.1 and the crate's half height is 0.5, hence 2.6.
    ASSERT_NEAR(mover->transform().position().y, 2.6f, 0.02f);
    // The crate is asleep, and Bullet does not simulate sleeping bodies, so taking the shelf away
    // has to wake it or it would hang in the air.
    shelf->GetComponent<BoxCollider>()->setEnabled(false);
    Run(100);
    EXPECT_NEAR(mover->transform().position().y, 0.5f, 0.02f) << "it fell through to the ground";
}

TEST_F(Triggers, InactiveCollidersAreOutOfTheWorld) {
    Load([&](Scene& s) {
        Ground(s);
        SceneObject* wall = Box(s, "Wall", Vec3(0, 1, 5), Vec3(4, 2, 1), false);
        wall->SetActive(false);
        gate = wall;
    });
    RaycastHit hit;
    EXPECT_FALSE(World().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit));
    gate->SetActive(true);
    // No step runs between activating the wall and casting the ray, so the query must see the
    // change at once. The wall's near face is at z = 5 - 0.5, which gives the distance of 4.5.
    ASSERT_TRUE(World().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit));
    EXPECT_EQ(hit.collider, gate->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Rays see triggers only when asked.
    Box(scene(), "Zone", Vec3(0, 1, 2), Vec3(1, 1, 1), true);
    // The zone stands in front of the wall. The first ray passes through it to the wall; with the
    // last argument true the nearer zone is the hit.
    ASSERT_TRUE(World().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit));
    EXPECT_EQ(hit.collider->name(), "Wall");
    ASSERT_TRUE(World().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit, true));
    EXPECT_EQ(hit.collider->name(), "Zone");
}

TEST_F(Triggers, AClonedBodyIsAnIndependentBody) {
    SceneObject* original = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        original = Box(s, "Crate", Vec3(0, 3, 0), Vec3(1, 1, 1), false);
        Body(original);
    });
    Run(60);
    // The copy starts in the air at y = 5, so it reaches the ground only if it has a working body
    // of its own. The quaternion is the identity, w first.
    SceneObject* copy = scene().Instantiate(*original, Vec3(10, 5, 0), Quat(1, 0, 0, 0));
    auto* copyBody = copy->GetComponent<Rigidbody>();
    ASSERT_NE(copyBody, original->GetComponent<Rigidbody>());
    Run(100);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.03f) << "the copy fell onto the ground by itself";
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 0.01f);
    EXPECT_NEAR(original->transform().position().x, 0.0f, 0.01f);
    // Ground, original and copy: cloning adds exactly one collider.
    EXPECT_EQ(World().colliderCount(), 3);
}

}  // namespace
}  // namespace hm::test
