#pragma once
// Headless interface tests: a canvas at the 1280x720 screen, the null renderer laying it out
// and delivering pointer events, taps fed the way the input script feeds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Screen.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "support/SceneFixture.h"

namespace hm::test {

class UiTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Screen::SetSize(1280, 720);
        EventSystem::Reset();
        Engine::instance().AddModule(std::make_shared<NullRenderer>());
        Engine::instance().AddModule(std::make_shared<UiModule>());
    }
    void TearDown() override {
        SceneTest::TearDown();
        Screen::SetSize(1280, 720);
        EventSystem::Reset();
    }

    static SceneObject* MakeCanvas(Scene& s, const std::string& name = "Canvas", int order = 0) {
        SceneObject* c = s.CreateObject(name);
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>()->sortingOrder = order;
        c->GetComponent<Canvas>()->Layout();
        return c;
    }
    // An object with a RectTransform anchored at `anchor` of its parent.
    static SceneObject* Ui(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                           Vec2 anchor = Vec2(0.5f)) {
        SceneObject* o = s.CreateObject(name, &parent->transform());
        o->AddComponent<RectTransform>()->AnchorAt(anchor, pos, size);
        return o;
    }
    static Button* MakeButton(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size = {200, 80}) {
        SceneObject* o = Ui(s, name, parent, pos, size);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }

    // A touch tap at a point in reference pixels from the top-left corner (the script's "tap").
    static void Tap(Vec2 ref, int id = 1) {
        for (auto phase : {PointerEvent::Phase::Down, PointerEvent::Phase::Up}) {
            PointerEvent e;
            e.id = id;
            e.phase = phase;
            e.position = ref;
            e.referencePixels = true;
            Input::FeedPointer(e);
        }
        Step(1);
        Input::NewFrame();
    }
    // A mouse event in window pixels (top-left origin).
    static void Mouse(PointerEvent::Phase phase, Vec2 window) {
        PointerEvent e;
        e.id = 0;
        e.phase = phase;
        e.position = window;
        Input::FeedPointer(e);
        Step(1);
        Input::NewFrame();
    }
    // The reference-pixel point (top-left origin) of a screen point (bottom-left origin).
    static Vec2 Ref(Vec2 screen) { return {screen.x, 720.0f - screen.y}; }
    static Vec2 Center(SceneObject* o) {
        Vec3 c[4];
        RectTransform::Of(*o)->GetWorldCorners(c);
        return Vec2((c[0] + c[2]) * 0.5f);
    }
};

}  // namespace hm::test
