// The play scene's interface is shown whole from 4:3 to 21:9: no button or label runs off the
// screen, and no two buttons lie on top of each other.
#include <gtest/gtest.h>

#include <tuple>

#include "core/LeveLManager.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// An upright box in screen pixels. The overlap sums below need x0 <= x1 and y0 <= y1, which boxOf
// keeps by taking minimums and maximums.
struct Box {
    float x0, y0, x1, y1;
};

Box boxOf(const RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    // Widening over the four corners means their order does not matter, and a mirrored or turned
    // rectangle still gives the box around it.
    for (const Vec3& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Where a label's letters are, on the screen (the rectangle it may use is often wider).
Box inkOf(const Text& t) {
    const RectTransform& rt = *RectTransform::Of(t.gameObject());
    const Box r = boxOf(rt);
    const Rect local = rt.rect();
    const auto& glyphs = t.layout().glyphs;
    // Without letters, or with a rectangle of no width or height, the whole rectangle stands in;
    // the mapping below divides by both sides.
    if (glyphs.empty() || local.width <= 0 || local.height <= 0) return r;
    const float size = t.effectiveFontSize();
    // A letter is taken to reach a quarter of its size below the pen and 0.8 of it above: at size
    // 40 and pen y 100 it spans 90 to 132.
    float x0 = glyphs[0].pen.x, x1 = x0, y0 = glyphs[0].pen.y - 0.25f * size, y1 = glyphs[0].pen.y + 0.8f * size;
    for (const LaidGlyph& g : glyphs) {
        x0 = std::min(x0, g.pen.x);
        x1 = std::max(x1, g.pen.x + g.advance);
        y0 = std::min(y0, g.pen.y - 0.25f * g.size);
        y1 = std::max(y1, g.pen.y + 0.8f * g.size);
    }
    // Pen positions are in the label's own units, so they are carried over by their share of the
    // rectangle. With local.x -100, width 200 and a box from 300 to 700 on the screen, x 0 is half
    // way and lands on 500. This holds for a rectangle that is moved or scaled, not for one that
    // is turned.
    auto mapX = [&](float x) { return r.x0 + (x - local.x) / local.width * (r.x1 - r.x0); };
    auto mapY = [&](float y) { return r.y0 + (y - local.y) / local.height * (r.y1 - r.y0); };
    return {mapX(x0), mapY(y0), mapX(x1), mapY(y1)};
}

class AspectRatios : public test::GameSceneTest {
protected:
    void TearDown() override {
        // The screen size outlives the scene, so it is put back for the tests that run after this
        // one.
        Screen::SetSize(1280, 720);
        GameSceneTest::TearDown();
    }
    static const SceneObject* canvasOf(const SceneObject& o) {
        // The walk starts at the object itself, so the nearest canvas wins when canvases are
        // nested.
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (t->gameObject().GetComponent<Canvas>()) return &t->gameObject();
        return nullptr;
    }
    // Every shown button and label under `canvas` (all canvases when empty) lies on the screen;
    // shown buttons of one canvas do not overlap.
    void expectWhole(const std::string& what, const std::string& canvas = "") {
        auto counted = [&](const SceneObject& o) {
            const SceneObject* c = canvasOf(o);
            return canvas.empty() || (c && c->name == canvas);
        };
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        std::vector<std::tuple<std::string, const SceneObject*, Box>> buttons;
        std::vector<std::pair<Text*, Box>> labels;
        for (Text* t : scene().FindObjectsOfType<Text>()) {
            if (t->text.empty() || !counted(t->gameObject())) continue;
            const Box b = boxOf(*RectTransform::Of(t->gameObject()));
            EXPECT_TRUE(b.x0 >= -1 && b.y0 >= -1 && b.x1 <= w + 1 && b.y1 <= h + 1)
                << what << ": label \"" << t->text << "\" off the screen";
            // The screen check above uses the full rectangle, but overlaps are judged by the ink,
            // as a wide rectangle may cross a button its letters never touch. Labels are gathered
            // before the buttons so that each button can be held against them all.
            labels.emplace_back(t, inkOf(*t));
        }
        for (Button* btn : scene().FindObjectsOfType<Button>()) {
            if (!counted(btn->gameObject())) continue;
            const Box b = boxOf(*RectTransform::Of(btn->gameObject()));
            const SceneObject* cv = canvasOf(btn->gameObject());
            const std::string name = btn->gameObject().name;
            EXPECT_TRUE(b.x0 >= -1 && b.y0 >= -1 && b.x1 <= w + 1 && b.y1 <= h + 1) << what << ": button " << name;
            // Only the buttons already listed are compared, so each pair is tried once.
            for (auto& [other, oc, o] : buttons) {
                if (oc != cv) continue;
                // The shared length on each axis is negative when there is a gap: 100 to 200
                // against 190 to 300 gives 10, against 205 to 300 gives -5. Both must pass 2
                // pixels, so buttons that merely touch are accepted.
                const float ox = std::min(b.x1, o.x1) - std::max(b.x0, o.x0), oy = std::min(b.y1, o.y1) - std::max(b.y0, o.y0);
                EXPECT_FALSE(ox > 2 && oy > 2) << what << ": " << name << " overlaps " << other;
            }
            buttons.emplace_back(name, cv, b);
            // Nor does a label of something else lie on a button.
            for (auto& [t, o] : labels) {
                // A label in the button's own hierarchy is its caption and belongs there.
                if (canvasOf(t->gameObject()) != cv || t->transform().IsChildOf(&btn->transform())) continue;
                const float ox = std::min(b.x1, o.x1) - std::max(b.x0, o.x0), oy = std::min(b.y1, o.y1) - std::max(b.y0, o.y0);
                EXPECT_FALSE(ox > 2 && oy > 2) << what << ": \"" << t->text << "\" under " << name << " ink " << o.x0 << "," << o.y0 << "," << o.x1 << "," << o.y1 << " button " << b.x0 << "," << b.y0 << "," << b.x1 << "," << b.y1;
            }
        }
    }
};

TEST_F(AspectRatios, ThePlaySceneFitsFromFourByThreeToTwentyOneByNine) {
    struct Case {
        int w, h;
    };
    // Each of 4:3, 16:9 and 21:9 comes at two sizes, so a layout that only fits at one resolution
    // shows up too. The size is set before LoadGame, so the scene starts out with it.
    for (Case c : {Case{960, 720}, Case{1024, 768}, Case{1280, 720}, Case{1920, 1080}, Case{1680, 720}, Case{2520, 1080}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen::SetSize(c.w, c.h);
        LoadGame(1);
        Step();
        LeveLManager* lm = LeveLManager::instance();
        expectWhole("mission panel", "PanelsCanvas");  // the HUD's first banner waits off screen to slide in
        // The later states are reached from here, so a failed click ends the test instead of
        // judging the wrong screen.
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step(90);
        expectWhole("driving");
        lm->OnPauseClick();
        Step(40);  // the card has slid in
        expectWhole("pause panel");
        // The second call closes the pause panel again, so that the level-complete screen is not
        // measured with it still open.
        lm->OnPauseClick();
        lm->LevelCompleted(0, true, -1);
        Step(40);
        expectWhole("level complete");
        SceneManager::Shutdown();
    }
}

}  // namespace
}  // namespace hm
