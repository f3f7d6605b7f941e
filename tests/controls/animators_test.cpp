// The small interface animators: the flip-book, the per-layer cutscene starter with its
// guarded replay, the forward/backward player and the sliding button panel.
#include <gtest/gtest.h>

#include "controls/CutsceneActivity.h"
#include "controls/RunnerAnimation.h"
#include "controls/Tweening.h"
#include "controls/playAnimation.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Builds a small scene inside each Load callback, drives it with Step, activation or direct calls,
// and reads the result back from the image, the animator or the transform. Pointers are carried
// out of the callback so that the test body can use the objects once they have been created. The
// cutscene and player tests share the controller made by Layered. MakeCutscene puts it on an
// object together with the component under test, and StateOf turns a layer's current state into a
// name to compare.
class Animators : public test::SceneTest {};

// ---- RunnerAnimation -------------------------------------------------------------------------

std::vector<SpritePtr> Pictures(int n) {
    std::vector<SpritePtr> v;
    const char* names[] = {"check", "cross", "star", "lock", "coin"};
    for (int i = 0; i < n; ++i) v.push_back(Sprites::Get(names[i]));
    return v;
}

TEST_F(Animators, TheFlipBookShowsOnePicturePerFrameInOrderAndWraps) {
    const auto pics = Pictures(4);
    RunnerAnimation* r = nullptr;
    Load([&](Scene& s) {
        SceneObject* o = s.CreateObject("Runner");
        o->AddComponent<Image>();
        r = o->AddComponent<RunnerAnimation>();
        r->animaionSprites = pics;
        r->currentSprite = 3;  // a scene value; creation starts from picture 0
    });
    EXPECT_EQ(r->runner->sprite, pics[0]) << "picture 0 on creation";
    EXPECT_EQ(r->currentSprite, 0);
    std::vector<int> shown;
    Time::setTimeScale(0.0f);  // a loading overlay turns while the game is frozen
    // The first frame still shows picture 0, already set on creation, so four pictures over nine
    // frames run through twice and end on picture 0 again.
    for (int f = 0; f < 9; ++f) {
        Step();
        // A sprite outside the list would be recorded as 4, the list's size, and fail the
        // comparison below.
        shown.push_back(static_cast<int>(std::find(pics.begin(), pics.end(), r->runner->sprite) - pics.begin()));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0}));
    Step(1, 0.5f);  // a long frame is still one picture
    EXPECT_EQ(r->runner->sprite, pics[1]);
}

TEST_F(Animators, AFlipBookWithoutPicturesLeavesItsImageAlone) {
    const SpritePtr still = Sprites::Get("coin");
    Image* img = nullptr;
    Load([&](Scene& s) {
        SceneObject* o = s.CreateObject("Runner");
        img = o->AddComponent<Image>();
        img->sprite = still;
        // The picture list stays empty, so neither creation nor the frames that follow have a
        // picture to show; the sprite set beforehand must outlast both.
        o->AddComponent<RunnerAnimation>();
    });
    Step(3);
    EXPECT_EQ(img->sprite, still);
}

// ---- CutsceneActivity ------------------------------------------------------------------------

// `layers` layers ("L0", "L1", ...), each with the states "Idle" (default), "Wave" and "Run",
// one second long each, and a bool "Happy".
ControllerPtr Layered(int layers) {
    auto c = AnimatorController::Create("Cutscene");
    c->AddBool("Happy");
    for (int i = 0; i < layers; ++i) {
        auto& l = c->AddLayer("L" + std::to_string(i));
        for (const char* st : {"Idle", "Wave", "Run"}) {
            auto clip = AnimationClip::Create(st);
            // The curve runs from time 0 to time 1, which is what gives the clip its length of one
            // second.
            clip->SetCurve("", AnimProperty::PositionY, AnimationCurve::Linear(0, 0, 1, 1));
            l.AddState(st, clip);
        }
        l.defaultState = "Idle";
    }
    return c;
}

// Plain pointers into the loaded scene, owning nothing. A test that loads a second scene fills a
// fresh set rather than reusing the old one.
struct Cutscene {
    Animator* anim = nullptr;
    CutsceneActivity* act = nullptr;
    SceneObject* obj = nullptr;
};

// Meant to be called inside a Load callback, so that the controller, the names and both switches
// are in place when the scene comes alive. By default the cutscene plays on creation and not on
// activation.
Cutscene MakeCutscene(Scene& s, int layers, std::vector<std::string> names, bool atStart = true, bool atOnEnable = false) {
    Cutscene c;
    c.obj = s.CreateObject("Cutscene");
    c.anim = c.obj->AddComponent<Animator>();
    c.anim->runtimeAnimatorController = Layered(layers);
    c.act = c.obj->AddComponent<CutsceneActivity>();
    c.act->Animation_Name = std::move(names);
    c.act->atStart = atStart;
    c.act->atOnEnable = atOnEnable;
    return c;
}

// Tries the three state names Layered creates. A layer in none of them gives "?", which matches no
// expected name, so the comparison fails instead of passing by accident.
std::string StateOf(Animator* a, int layer) {
    for (const char* st : {"Idle", "Wave", "Run"})
        if (a->GetCurrentAnimatorStateInfo(layer).IsName(st)) return st;
    return "?";
}

TEST_F(Animators, ACutscenePlaysOneNamePerLayerAsFarAsBothReach) {
    struct Case {
        int layers;
        std::vector<std::string> names;
        // One entry per layer, since the check below indexes it by layer number.
        std::vector<std::string> expect;
    } cases[] = {
        {2, {"Wave", "Run", "Wave"}, {"Wave", "Run"}},
        {3, {"Run"}, {"Run", "Idle", "Idle"}},
        {3, {"Wave", "Run", "Run"}, {"Wave", "Run", "Run"}},
        {2, {}, {"Idle", "Idle"}},
    };
    // The number of layers played is the smaller of the two counts: with 2 layers and 3 names the
    // third name is dropped, and with 3 layers and 1 name layers 1 and 2 stay in "Idle".
    for (const Case& c : cases) {
        Cutscene cs;
        Load([&](Scene& s) { cs = MakeCutscene(s, c.layers, c.names); });
        Step(30);  // past the 0.1 cross-fade
        for (int i = 0; i < c.layers; ++i) EXPECT_EQ(StateOf(cs.anim, i), c.expect[static_cast<size_t>(i)]) << c.layers << " layers, layer " << i;
    }
}

TEST_F(Animators, ACutsceneCanWaitForActivationInsteadOfCreation) {
    Cutscene cs;
    Load([&](Scene& s) { cs = MakeCutscene(s, 1, {"Wave"}, false, true); });
    Step(30);
    EXPECT_EQ(StateOf(cs.anim, 0), "Wave") << "the first activation comes with the scene";
    // Back to "Idle" first, or the "Wave" seen after the next activation could be left over from
    // the first one.
    cs.act->StopAnimation();
    Step(30);
    EXPECT_EQ(StateOf(cs.anim, 0), "Idle");
    cs.obj->SetActive(false);
    cs.obj->SetActive(true);
    Step(30);
    EXPECT_EQ(StateOf(cs.anim, 0), "Wave") << "again on each activation";

    Cutscene off;
    Load([&](Scene& s) { off = MakeCutscene(s, 1, {"Wave"}, false, false); });
    off.obj->SetActive(false);
    off.obj->SetActive(true);
    Step(30);
    EXPECT_EQ(StateOf(off.anim, 0), "Idle") << "neither switch: nothing plays";
}

TEST_F(Animators, TheReplayIsGuardedByTheStateLayer0IsIn) {
    Cutscene cs;
    Load([&](Scene& s) { cs = MakeCutscene(s, 2, {"Wave", "Run"}); });
    // Long enough for the fade to end and for "Wave" to pass the middle of its clip, which leaves
    // room below t for the restart check further down.
    Step(40);
    ASSERT_EQ(StateOf(cs.anim, 0), "Wave");
    const float t = cs.anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    ASSERT_GT(t, 0.5f);

    // The name is passed by pointer, because a null pointer has a meaning of its own: replay
    // without a name.
    const std::string other = "Run";
    cs.act->PlayAnimation(&other);  // layer 0 is not in "Run"
    Step();
    EXPECT_FALSE(cs.anim->IsInTransition(0));
    EXPECT_EQ(StateOf(cs.anim, 0), "Wave");

    const std::string same = "Wave";
    cs.act->PlayAnimation(&same);  // layer 0 is in "Wave": fade into it again
    Step();
    EXPECT_TRUE(cs.anim->IsInTransition(0));
    Step(30);
    // The restarted state has had 31 frames to run, against the 40 behind t, so a smaller time
    // shows that it began again.
    EXPECT_LT(cs.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, t) << "restarted";

    // No name: replays every layer only while layer 0 is in the first configured state.
    cs.anim->CrossFade("Idle", 0.1f, 1);
    Step(30);
    ASSERT_EQ(StateOf(cs.anim, 1), "Idle");
    // Layer 1 was moved to "Idle" by hand while layer 0 stayed in "Wave", the first name. The
    // guard therefore passes, and layer 1 returning to "Run" makes the replay visible.
    cs.act->PlayAnimation(nullptr);
    Step(30);
    EXPECT_EQ(StateOf(cs.anim, 1), "Run") << "replayed";
    cs.anim->CrossFade("Idle", 0.1f, 0);
    cs.anim->CrossFade("Idle", 0.1f, 1);
    Step(30);
    // Both layers now stand in "Idle". Layer 0 no longer matches "Wave", so the same call must
    // leave layer 1 alone as well.
    cs.act->PlayAnimation(nullptr);
    Step(30);
    EXPECT_EQ(StateOf(cs.anim, 0), "Idle") << "layer 0 left the first state: nothing replays";
    EXPECT_EQ(StateOf(cs.anim, 1), "Idle");

    // The scene binding by name: an empty name is the replay.
    cs.obj->SendMessage("PlayAnimation", std::string("Idle"));
    // Layer 0 is in "Idle" here, so the name sent matches its state and a fade into that state
    // begins.
    Step();
    EXPECT_TRUE(cs.anim->IsInTransition(0));
}

TEST_F(Animators, ACutsceneSetsResetsAndRebindsItsParameters) {
    Cutscene cs;
    Load([&](Scene& s) { cs = MakeCutscene(s, 1, {"Run"}); });
    Step(30);
    cs.act->SetBool("Happy");
    EXPECT_TRUE(cs.anim->GetBool("Happy"));
    cs.act->ResetBool("Happy");
    EXPECT_FALSE(cs.anim->GetBool("Happy"));
    // Raised again so that StopAnimation has a changed value to put back; the bool was false after
    // ResetBool.
    cs.act->SetBool("Happy");
    cs.act->StopAnimation();
    Step();
    EXPECT_FALSE(cs.anim->GetBool("Happy")) << "rebinding restores the defaults";
    EXPECT_EQ(StateOf(cs.anim, 0), "Idle");
}

// ---- playAnimation ---------------------------------------------------------------------------

TEST_F(Animators, PlayAnimationRunsForwardWhileActiveAndBackwardOnceSwitchedOff) {
    Animator* a = nullptr;
    playAnimation* p = nullptr;
    SceneObject* o = nullptr;
    Load([&](Scene& s) {
        o = s.CreateObject("Popup");
        a = o->AddComponent<Animator>();
        a->runtimeAnimatorController = Layered(1);
        // An odd starting speed, so the 1 read after loading must have been set by the component
        // and not be the animator's default.
        a->setSpeed(0.25f);
        p = o->AddComponent<playAnimation>();
    });
    EXPECT_EQ(a->speed(), 1.0f);
    // No frame runs between the switches and the checks: the speed has to change within the
    // SetActive call itself.
    o->SetActive(false);
    EXPECT_EQ(a->speed(), -1.0f);
    o->SetActive(true);
    EXPECT_EQ(a->speed(), 1.0f);
    p->setEnabled(false);  // switched off on its own: its object goes too
    EXPECT_EQ(a->speed(), -1.0f);
    EXPECT_FALSE(o->activeSelf());
}

// ---- Tweening --------------------------------------------------------------------------------

TEST_F(Animators, AButtonPanelParksAtTheSideWhenHiddenAndSlidesInElasticallyWhenShown) {
    SceneObject* panel = nullptr;
    SceneObject* other = nullptr;
    Tweening* tw = nullptr;
    Load([&](Scene& s) {
        SceneObject* canvas = s.CreateObject("Canvas");
        canvas->transform().setPosition(Vec3(640, 360, 0));
        other = s.CreateObject("Other");
        panel = s.CreateObject("Buttons", &canvas->transform());
        panel->AddComponent<RectTransform>();
        // Under a canvas at (640, 360) this puts the panel at (640, 260) in the world. Parked at
        // world x 250 it has local x 250 - 640 = -390.
        panel->transform().setLocalPosition(Vec3(0, -100, 0));
        tw = panel->AddComponent<Tweening>();
        tw->Buttons = other;  // overwritten on creation
    });
    EXPECT_EQ(tw->Buttons.get(), panel);
    // Lets the slide that comes with the first showing finish before the resting place is checked.
    Step(40);
    EXPECT_NEAR(panel->transform().localPosition().x, 0.0f, 1e-3f);

    panel->SetActive(false);
    EXPECT_EQ(panel->transform().position(), Vec3(250, 260, 0)) << "parked at x 250, its own y and z";
    panel->SetActive(true);
    // Both extremes are tracked over the whole slide, because the final position alone would show
    // neither the start at the side nor the overshoot.
    float lowest = 1e9f, highest = -1e9f;
    for (int f = 1; f <= 36; ++f) {
        Step();
        lowest = std::min(lowest, panel->transform().localPosition().x);
        highest = std::max(highest, panel->transform().localPosition().x);
    }
    EXPECT_LT(lowest, -200.0f) << "it came from the parked place (local x -390)";
    EXPECT_GT(highest, 1.0f) << "elastic: it overshoots past its place";
    EXPECT_NEAR(panel->transform().localPosition().x, 0.0f, 1e-3f) << "settled after 0.5 s";
    EXPECT_NEAR(panel->transform().localPosition().y, -100.0f, 1e-3f);

    // Hidden mid-slide it stays parked; the next showing slides in from there again.
    panel->SetActive(false);
    panel->SetActive(true);
    Step(5);
    panel->SetActive(false);
    // A slide still running on the hidden panel would carry it away from x 250 during these
    // frames.
    Step(60);
    EXPECT_EQ(panel->transform().position().x, 250.0f);
    panel->SetActive(true);
    Step();
    EXPECT_GT(panel->transform().position().x, 250.0f) << "moving in";
    EXPECT_LT(panel->transform().localPosition().x, -100.0f) << "it slides from the parked place, not from where the cut-off slide was going";
}

}  // namespace
}  // namespace hm
