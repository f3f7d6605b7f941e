// Tweens: the curves, where they move things (world or parent space), one tween per object
// and channel, and which clock they run on.
#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace hm::test {
namespace {

using TweenTest = SceneTest;

// Pins down tweens at two levels: the easing curves as plain functions, then tweens driven frame
// by frame through the scene fixture. Each fixture test builds objects in Load, starts tweens on
// them, and calls Step, which advances frames of 1/60 s, so a 0.5 s tween needs 30 steps.
// Positions are read back from the transforms, while IsTweening and activeCount tell whether a
// tween is still held. The expected numbers depend on that frame length and on the order of
// starting, stepping and checking.
TEST(EaseTest, NamesAndShapes) {
    struct Case {
        const char* name;
        Ease ease;
    } names[] = {{"linear", Ease::Linear},          {"easeOutElastic", Ease::OutElastic}, {"OutElastic", Ease::OutElastic},
                 {"elastic out", Ease::OutElastic}, {"EASE_IN_OUT_QUAD", Ease::InOutQuad}, {"outBack", Ease::OutBack}};
    for (const Case& c : names) {
        // The lookup ignores case, underscores, spaces, a leading "ease" and the order of the
        // words, so "elastic out" and "easeOutElastic" give the same curve. An unknown name gives
        // an empty result, which is why the ASSERT comes before the dereference.
        auto e = EaseFromName(c.name);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(*e, c.ease) << c.name;
    }
    EXPECT_FALSE(EaseFromName("wobbly"));
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutElastic, Ease::InOutBack, Ease::OutBounce}) {
        // The ends are compared exactly, not nearly: a curve that finished at 0.999 would leave a
        // tweened object short of its target.
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 0.3f), 0.3f);
    EXPECT_GT(EvaluateEase(Ease::OutQuad, 0.3f), 0.3f);
    float peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutElastic, static_cast<float>(i) / 100.0f));
    EXPECT_GT(peak, 1.05f) << "elastic out overshoots";
}

TEST_F(TweenTest, ElasticSlideOvershootsAndLandsOnTheTargetAtHalfASecond) {
    SceneObject* panel = nullptr;
    Load([&](Scene& s) {
        panel = s.CreateObject("Buttons");
        // The y of 40 is not zero so that a tween writing the whole vector, instead of x alone,
        // would show up in the loop below.
        panel->transform().setLocalPosition({250, 40, 0});
    });
    Tween::MoveLocalX(*panel, 0.0f, 0.5f, Ease::OutElastic);
    float lowest = 250;
    // Stops one frame short of the 30 that make up 0.5 s, so the tween is still running when
    // IsTweening is checked.
    for (int i = 0; i < 29; ++i) {
        Step(1);
        lowest = std::min(lowest, panel->transform().localPosition().x);
        EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 40) << "only x moves";
    }
    EXPECT_LT(lowest, -5.0f) << "past the target on the way";
    EXPECT_TRUE(Tween::IsTweening(*panel));
    Step(1);  // 30 frames of 1/60: 0.5 s
    EXPECT_FLOAT_EQ(panel->transform().localPosition().x, 0.0f);
    EXPECT_FALSE(Tween::IsTweening(*panel));
}

TEST_F(TweenTest, MoveAndRotateInTheParentSpaceTogether) {
    SceneObject *rig = nullptr, *cam = nullptr;
    Load([&](Scene& s) {
        rig = s.CreateObject("Garage");
        rig->transform().setPosition({100, 0, 0});
        // A quarter turn about y carries the child's local z onto world x. The final local z of -6
        // therefore ends as world x 100 - 6 = 94.
        rig->transform().setEulerAngles({0, 90, 0});
        cam = s.CreateObject("Camera", &rig->transform());
    });
    // Two tweens at once on different channels, both linear over 1 s.
    Tween::Move(*cam, {0, 2, -6}, 1.0f, Ease::Linear, TweenSpace::Local);
    Tween::Rotate(*cam, {20, 30, 0}, 1.0f, Ease::Linear, TweenSpace::Local);
    Step(30);
    // Halfway through a linear second, the camera has covered half of (0, 2, -6) from the local
    // origin.
    EXPECT_NEAR(glm::length(cam->transform().localPosition() - Vec3(0, 1, -3)), 0, 1e-3f);
    Step(30);
    EXPECT_NEAR(glm::length(cam->transform().localPosition() - Vec3(0, 2, -6)), 0, 1e-4f);
    const Vec3 e = cam->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f);
    // In world space the parent's turn and offset apply.
    EXPECT_NEAR(cam->transform().position().x, 100 - 6, 1e-3f);
}

TEST_F(TweenTest, WorldSpaceTargetUnderAMovedParent) {
    SceneObject* child = nullptr;
    Load([&](Scene& s) {
        SceneObject* p = s.CreateObject("Parent");
        p->transform().setPosition({10, 0, 0});
        p->transform().setLocalScale(Vec3(2));
        child = s.CreateObject("Child", &p->transform());
    });
    Tween::Move(*child, {0, 0, 0}, 0.5f, Ease::InOutSine, TweenSpace::World);
    Step(30);
    EXPECT_NEAR(glm::length(child->transform().position()), 0, 1e-4f);
    // The parent sits at x 10 with scale 2, so reaching world 0 takes a local x of (0 - 10) / 2 =
    // -5.
    EXPECT_NEAR(child->transform().localPosition().x, -5, 1e-4f);
}

TEST_F(TweenTest, ANewTweenReplacesTheRunningOneFromWhereItIs) {
    SceneObject* o = nullptr;
    Load([&](Scene& s) { o = s.CreateObject("Camera"); });
    bool firstDone = false;
    Tween::Move(*o, {10, 0, 0}, 1.0f).OnComplete([&] { firstDone = true; });
    Step(30);
    const float mid = o->transform().localPosition().x;
    ASSERT_NEAR(mid, 5, 1e-3f);
    // Stepping again before the first move ends: the camera heads for the new spot from here.
    Tween::Move(*o, {0, 0, 10}, 1.0f);
    Step(1);
    EXPECT_LT(o->transform().localPosition().x, mid);
    // The new move starts at x 5 and has 60 frames to reach 0, so one linear step leaves 5 *
    // 59/60, about 4.92. A restart from the old origin would give 0 here.
    EXPECT_NEAR(o->transform().localPosition().x, mid * (59.0f / 60.0f), 1e-3f);
    Step(59);
    EXPECT_NEAR(glm::length(o->transform().localPosition() - Vec3(0, 0, 10)), 0, 1e-4f);
    EXPECT_FALSE(firstDone) << "a replaced tween does not complete";
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, InterfaceTweensRunWhilePausedWorldTweensWait) {
    SceneObject *ui = nullptr, *world = nullptr;
    Load([&](Scene& s) {
        ui = s.CreateObject("Panel");
        ui->AddComponent<RectTransform>();
        world = s.CreateObject("Crane");
    });
    Time::setTimeScale(0.0f);
    Tween::MoveLocalX(*ui, 100, 0.5f);
    Tween::MoveLocalX(*world, 100, 0.5f);
    // Move and scale are separate channels, so this does not replace the crane's move. The clock
    // is set on this handle alone, and the move goes on waiting.
    const TweenHandle forced = Tween::Scale(*world, Vec3(2), 0.5f);
    forced.SetClock(TweenClock::RealTime);
    Step(30);
    EXPECT_FLOAT_EQ(ui->transform().localPosition().x, 100);
    EXPECT_FLOAT_EQ(world->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(world->transform().localScale().y, 2) << "a tween can be told to use real time";
    Time::setTimeScale(1.0f);
    // The crane's move made no progress while the scale was 0, so it needs its full 30 frames from
    // here.
    Step(30);
    EXPECT_FLOAT_EQ(world->transform().localPosition().x, 100);
}

TEST_F(TweenTest, DelayAndDestroyedTargets) {
    SceneObject *a = nullptr, *b = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("A");
        b = s.CreateObject("B");
    });
    Tween::MoveLocalX(*a, 10, 0.5f).SetDelay(0.5f);
    Tween::MoveLocalX(*b, 10, 0.5f);
    Step(30);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
    Step(15);
    // The delay used up the first 30 frames; these 15 are 0.25 s of the 0.5 s move, hence half of
    // 10.
    EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-3f);
    Tween::MoveLocalX(*b, -10, 1.0f);
    scene().Destroy(b);
    Step(2);
    // The one left is A's: delay and move take 60 frames together, and only 47 have passed.
    EXPECT_EQ(Tween::activeCount(), 1) << "the destroyed object's tween is gone";
}

}  // namespace
}  // namespace hm::test
