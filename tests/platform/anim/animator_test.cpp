// Animators as the interface and the world use them: a bool parameter playing a banner in,
// cross-fades (into sub-machines too), playback speed both ways, rebinding, layers, events,
// and which clock each animator runs on.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace hm::test {
namespace {

// A banner: "Hidden" (x = -400) until "Animate" is true, then "Shown" slides it to x = 0 over
// 0.5 s. A fade image with "FadeIn" (alpha 1 to 0), "FadeOut" (0 to 1) and a sub-machine
// "FadeInOut" whose entry is "FadeInOut.FadeIn".
ControllerPtr BannerController() {
    // The starting state, Hidden, is added first. Both transitions last 0 s, so a change of
    // Animate swaps the state without blending, and the tests can look for the new state a frame
    // or two later.
    auto c = AnimatorController::Create("Banner");
    c->AddBool("Animate");
    auto& base = c->AddLayer("Base Layer");
    auto hidden = AnimationClip::Create("Hidden");
    hidden->SetCurve("", AnimProperty::PositionX, AnimationCurve::Constant(0, 0.1f, -400));
    auto shown = AnimationClip::Create("Shown");
    shown->SetCurve("", AnimProperty::PositionX, AnimationCurve::EaseInOut(0, -400, 0.5f, 0));
    // The first argument is the path to a child by name, while an empty path means the animator's
    // own object. A child called Icon has to exist for this curve to show.
    shown->SetCurve("Icon", AnimProperty::ColorA, AnimationCurve::Linear(0, 0, 0.5f, 1));
    base.AddState("Hidden", hidden);
    base.AddState("Shown", shown);
    base.AddTransition("Hidden", "Shown", 0.0f).When("Animate", true);
    base.AddTransition("Shown", "Hidden", 0.0f).When("Animate", false);
    return c;
}

ControllerPtr FadeController() {
    auto c = AnimatorController::Create("Fade");
    auto& base = c->AddLayer("Base Layer");
    // A clip without curves: a neutral state to wait in that animates nothing itself.
    auto idle = AnimationClip::Create("Idle");
    auto in = AnimationClip::Create("FadeIn");
    in->SetCurve("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1, 1, 0));
    auto out = AnimationClip::Create("FadeOut");
    out->SetCurve("", AnimProperty::Alpha, AnimationCurve::Linear(0, 0, 1, 1));
    auto inOutIn = AnimationClip::Create("InOut.In");
    inOutIn->SetCurve("", AnimProperty::Alpha, AnimationCurve::Linear(0, 0, 0.5f, 1));
    auto inOutOut = AnimationClip::Create("InOut.Out");
    inOutOut->SetCurve("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1, 0.5f, 0));
    base.AddState("Idle", idle);
    base.AddState("FadeIn", in);
    base.AddState("FadeOut", out);
    // The dot in the name puts a state into a sub-machine. FadeIn and FadeOut exist both here and
    // at the top level, which lets the tests check which of the two a name finds.
    base.AddState("FadeInOut.FadeIn", inOutIn);
    base.AddState("FadeInOut.FadeOut", inOutOut);
    // Taken by reference, since the exit time is set on the stored transition afterwards. The time
    // is counted in clip lengths: 1.0 means once the 0.5 s clip has played through, with no
    // parameter needed.
    auto& t = base.AddTransition("FadeInOut.FadeIn", "FadeInOut.FadeOut", 0.0f);
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    return c;
}

class AnimatorTest : public SceneTest {
protected:
    // Creates the child under the name that the clip's curve uses. Its alpha starts at 0.3,
    // neither end of the curve, so a final 1 must come from the animation. Pass icon to get hold
    // of the child, or leave it null.
    Animator* MakeBanner(Scene& s, SceneObject** icon = nullptr) {
        SceneObject* o = s.CreateObject("Banner");
        SceneObject* i = s.CreateObject("Icon", &o->transform());
        i->AddComponent<Image>()->color = Color(1, 1, 1, 0.3f);
        if (icon) *icon = i;
        auto* a = o->AddComponent<Animator>();
        a->runtimeAnimatorController = BannerController();
        return a;
    }
    // The CanvasGroup is what the Alpha curves act on, and what the Alpha helper reads. Unscaled
    // time keeps this animator going while the game's time scale is 0.
    Animator* MakeFade(Scene& s) {
        SceneObject* o = s.CreateObject("Fade");
        o->AddComponent<CanvasGroup>();
        auto* a = o->AddComponent<Animator>();
        a->runtimeAnimatorController = FadeController();
        a->updateMode = AnimatorUpdateMode::UnscaledTime;
        return a;
    }
    static float X(Animator* a) { return a->transform().localPosition().x; }
    static float Alpha(Animator* a) { return a->gameObject().GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(AnimatorTest, BoolParameterPlaysTheStateIn) {
    Animator* a = nullptr;
    SceneObject* icon = nullptr;
    Load([&](Scene& s) { a = MakeBanner(s, &icon); });
    // Several frames pass without the parameter being set, to show that the banner waits in Hidden
    // and does not drift on by itself.
    Step(5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    EXPECT_FLOAT_EQ(X(a), -400);
    a->SetBool("Animate", true);
    Step(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Shown"));
    Step(14);  // a quarter second in: moving, eased
    EXPECT_GT(X(a), -400);
    EXPECT_LT(X(a), 0);
    // Now 45 frames, or 0.75 s, have passed, more than the 0.5 s clip: x is held at the last key
    // instead of wrapping round.
    Step(30);
    EXPECT_FLOAT_EQ(X(a), 0);
    EXPECT_FLOAT_EQ(icon->GetComponent<Image>()->color.a, 1.0f) << "child paths animate too";
    // The clip has ended but its state is still the current one, so the normalized time has
    // reached at least 1.
    EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    a->SetBool("Animate", false);
    Step(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    EXPECT_FLOAT_EQ(X(a), -400);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndReachesItsState) {
    Animator* a = nullptr;
    Load([&](Scene& s) { a = MakeFade(s); });
    Step(1);
    // A fade of 0 switches over without blending; the 60 frames after it play the whole 1 s clip,
    // up to alpha 1.
    a->CrossFade("FadeOut", 0.0f);
    Step(60);
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);
    // A tenth of the current state's length (1 s): 0.1 s of blending from FadeOut to FadeIn.
    a->CrossFade("FadeIn", 0.1f);
    // Three frames are 0.05 s, half of the blend, so both states can be seen: the old one as
    // current and the new one as next.
    Step(3);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("FadeOut")) << "the current state until the blend ends";
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("FadeIn"));
    // Eight frames in all, or 0.13 s, so the 0.1 s blend is over and FadeIn has become the current
    // state.
    Step(5);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("FadeIn"));
    Step(60);
    EXPECT_NEAR(Alpha(a), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeFindsStatesInsideSubMachines) {
    Animator* a = nullptr;
    Load([&](Scene& s) { a = MakeFade(s); });
    struct Case {
        const char* name;
        const char* lands;
    } cases[] = {
        {"FadeInOut.FadeIn", "FadeInOut.FadeIn"},
        {"Base Layer.FadeInOut.FadeIn", "FadeInOut.FadeIn"},
        {"FadeInOut", "FadeInOut.FadeIn"},  // the sub-machine's entry
        {"FadeOut", "FadeOut"},              // the top-level one, not FadeInOut.FadeOut
    };
    // Going back to Idle first gives each name the same starting point, so a name that was not
    // found would leave Idle showing instead of the previous case's state.
    for (const Case& c : cases) {
        a->Play("Idle");
        Step(1);
        a->CrossFade(c.name, 0.0f);
        Step(1);
        // Compares the full name, because a short one could not tell FadeOut from
        // FadeInOut.FadeOut.
        const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.fullName, c.lands) << c.name;
    }
    // Into the sub-machine, then on by exit time: in then out.
    a->CrossFade("FadeInOut.FadeIn", 0.1f);
    // Twenty frames are 0.33 s: past the short blend but inside the 0.5 s clip, with alpha near
    // 0.67.
    Step(20);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("FadeIn")) << "short names match too";
    EXPECT_GT(Alpha(a), 0.5f);
    // At 50 frames, 0.83 s, the exit time has passed and the second half is playing; the 40 frames
    // after that see it through to alpha 0.
    Step(30);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("FadeInOut.FadeOut"));
    Step(40);
    EXPECT_NEAR(Alpha(a), 0.0f, 1e-4f);

    // An unknown name is reported in the log and changes nothing: the state from before stays
    // current.
    LogCapture log;
    a->CrossFade("Nowhere", 0.1f);
    EXPECT_TRUE(log.contains("no state 'Nowhere'"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("FadeInOut.FadeOut"));
}

TEST_F(AnimatorTest, NegativeSpeedPlaysBackwards) {
    Animator* a = nullptr;
    Load([&](Scene& s) { a = MakeBanner(s); });
    a->SetBool("Animate", true);
    // A full second, twice the clip's length. Playing backwards must still set off from the clip's
    // end and not first use up the extra half second, or x would not have moved after the next 15
    // frames.
    Step(60);
    ASSERT_FLOAT_EQ(X(a), 0);
    a->setSpeed(-1.0f);
    Step(15);
    const float part = X(a);
    EXPECT_LT(part, 0);
    EXPECT_GT(part, -400);
    // With these frames 0.75 s have been played backwards, more than the clip holds, so the time
    // has to stop at the start.
    Step(30);
    EXPECT_FLOAT_EQ(X(a), -400) << "back at the start, and held there";
    a->setSpeed(1.0f);
    Step(15);
    // A quarter second forward meets the point reached a quarter second back from the end, the
    // middle of the 0.5 s clip. This holds only if the time was kept at 0 and did not run on below
    // it.
    EXPECT_NEAR(X(a), part, 1.0f) << "and forward again from the start";
    a->setSpeed(0.0f);
    // At speed 0 the pose stays where it is, neither reset nor finished.
    const float held = X(a);
    Step(30);
    EXPECT_FLOAT_EQ(X(a), held);
}

TEST_F(AnimatorTest, RebindRestoresDefaultsStateAndParameters) {
    Animator* a = nullptr;
    Load([&](Scene& s) { a = MakeBanner(s); });
    a->transform().setLocalPosition({-400, 0, 0});
    Step(1);
    a->SetBool("Animate", true);
    Step(40);
    // The checks follow with no frame stepped in between, so Rebind itself has to put back the
    // parameter, the state and the position.
    a->Rebind();
    EXPECT_FALSE(a->GetBool("Animate"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    EXPECT_FLOAT_EQ(X(a), -400);
}

TEST_F(AnimatorTest, TurningTheObjectOffStartsItOver) {
    Animator* a = nullptr;
    Load([&](Scene& s) { a = MakeBanner(s); });
    a->SetBool("Animate", true);
    Step(40);
    // Switched off while fully shown, with Animate still true, so that there is something to
    // forget.
    a->gameObject().SetActive(false);
    Step(5);
    a->gameObject().SetActive(true);
    // Read before a frame is stepped: the parameter is back at its default as soon as the object
    // is on again. Code that shows a banner must therefore set the parameter after SetActive, not
    // before.
    EXPECT_FALSE(a->GetBool("Animate"));
    Step(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    // Setting the parameter after switching on plays it in again.
    a->SetBool("Animate", true);
    Step(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Shown"));
}

TEST_F(AnimatorTest, InterfaceAnimatorsRunOnRealTimeAndWorldAnimatorsOnGameTime) {
    Animator *fade = nullptr, *world = nullptr;
    Load([&](Scene& s) {
        fade = MakeFade(s);
        world = MakeBanner(s);
    });
    Step(1);
    // Started just before the game pauses, the fade still finishes.
    fade->CrossFade("FadeOut", 0.0f);
    world->SetBool("Animate", true);
    Step(1);
    // Stops game time for the world animator, which was left on its default mode. The fade, on
    // unscaled time, must not notice.
    Time::setTimeScale(0.0f);
    const float worldX = X(world);
    // Seventy frames are 1.17 s, enough for the 1 s fade to finish while the banner stays exactly
    // where it was.
    Step(70);
    EXPECT_FLOAT_EQ(Alpha(fade), 1.0f);
    EXPECT_FLOAT_EQ(X(world), worldX);
    // Time runs again, and the banner picks up from where it stood: 40 frames, 0.67 s, cover what
    // was left of its 0.5 s slide.
    Time::setTimeScale(1.0f);
    Step(40);
    EXPECT_FLOAT_EQ(X(world), 0);
}

TEST_F(AnimatorTest, LayersPlayTheirOwnStates) {
    Animator* a = nullptr;
    Load([&](Scene& s) {
        SceneObject* o = s.CreateObject("Cutscene");
        s.CreateObject("Door", &o->transform());
        a = o->AddComponent<Animator>();
        auto c = AnimatorController::Create("Cutscene");
        auto& base = c->AddLayer("Base Layer");
        // A state may go without a clip; it then simply has nothing to play.
        base.AddState("Idle");
        auto open = AnimationClip::Create("Open");
        open->SetCurve("Door", AnimProperty::RotationY, AnimationCurve::Linear(0, 0, 1, 90));
        base.AddState("Open", open);
        auto& top = c->AddLayer("Lights");
        top.AddState("Off");
        // The second argument makes the clip loop.
        auto blink = AnimationClip::Create("Blink", true);
        // Constant keys hold their value up to the next key: the scale is 1 in the first half
        // second and jumps to 2 for the second half, with nothing in between.
        blink->SetCurve("", AnimProperty::ScaleY, AnimationCurve({{0, 1, KeyInterpolation::Constant}, {0.5f, 2, KeyInterpolation::Constant}, {1, 1}}));
        top.AddState("Blink", blink);
        a->runtimeAnimatorController = c;
    });
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->GetLayerName(1), "Lights");
    // The last argument picks the layer. Each layer keeps its own current state, so the two fades
    // don't disturb one another.
    a->CrossFade("Open", 0.1f, 0);
    a->CrossFade("Blink", 0.0f, 1);
    Step(66);  // 1.1 s
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Blink"));
    EXPECT_NEAR(a->transform().Find("Door")->localEulerAngles().y, 90, 0.1f);
    // The looping clip wraps: in its second half again at 1.6 s.
    Step(30);
    // After 96 frames, 1.6 s, the looping clip is 0.6 s into its second round, where the curve
    // holds 2. A clip that had stopped at its end would show 1.
    EXPECT_FLOAT_EQ(a->transform().localScale().y, 2.0f);
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 1.0f);
    // A state that exists on another layer only is not found on this one.
    LogCapture log;
    a->CrossFade("Blink", 0.1f, 0);
    EXPECT_TRUE(log.contains("no state 'Blink' on layer 0"));
}

// Receives the clip's events. An event names its target as text, so Hit is entered in the message
// table under the same string that AddEvent is given below.
class Listener : public Behaviour {
    HM_COMPONENT(Listener, Behaviour)
public:
    std::vector<int> calls;
    void Hit(int v) { calls.push_back(v); }
    static void RegisterMessages(MessageTable& t) { t.add("Hit", &Listener::Hit); }
};

TEST_F(AnimatorTest, ClipEventsFireOnceWhenCrossed) {
    Animator* a = nullptr;
    Listener* l = nullptr;
    Load([&](Scene& s) {
        SceneObject* o = s.CreateObject("Banner");
        // Placed on the animator's own object, where the events are delivered.
        l = o->AddComponent<Listener>();
        a = o->AddComponent<Animator>();
        auto c = AnimatorController::Create("Events");
        auto clip = AnimationClip::Create("Show");
        // There are no curves here to take a length from, so it is set by hand; both events lie
        // inside it.
        clip->setLength(1.0f);
        clip->AddEvent(0.25f, "Hit", 1).AddEvent(0.75f, "Hit", 2);
        c->AddLayer("Base Layer").AddState("Show", clip);
        a->runtimeAnimatorController = c;
    });
    // Half a second in, the event at 0.25 s has been crossed and the one at 0.75 s has not.
    Step(30);
    EXPECT_EQ(l->calls, (std::vector<int>{1}));
    // Now 1.5 s have passed. A clip that wrapped would have crossed 0.25 s again at 1.25 s and
    // added a second 1 to the list.
    Step(60);
    EXPECT_EQ(l->calls, (std::vector<int>{1, 2})) << "a clip that does not loop fires each event once";
}

}  // namespace
}  // namespace hm::test
