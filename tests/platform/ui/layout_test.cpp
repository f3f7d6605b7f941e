// Rectangles and canvas scaling: anchors, pivots and sizes against the parent, what survives a
// new screen size, and the Transform staying the truth for where a widget is.
#include <functional>

#include "UiFixture.h"

namespace hm::test {
namespace {

using LayoutTest = UiTest;

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        // For the top-right case the anchor is (1280, 720), and the offset puts the pivot, here
        // the top-right corner, at (1260, 710). Taking off the size 120x60 gives (1140, 650).
        // Where the anchors are apart, sizeDelta is added to the span between them: the top bar is
        // 1280 - 40 = 1240 wide and starts at 640 - 620 = 20.
        Rect screen;  // expected, pixels from the bottom-left
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {540, 310, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {120, 60}, {-20, -10}, {1140, 650, 120, 60}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {50, 40}, {10, 20}, {10, 20, 50, 40}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {-40, 90}, {0, 0}, {20, 630, 1240, 90}},
        {"full screen inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -60}, {0, 0}, {50, 30, 1180, 660}},
        {"half width from the left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, 0, 640, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = nullptr;
        Load([&](Scene& s) {
            SceneObject* canvas = MakeCanvas(s);
            o = s.CreateObject("W", &canvas->transform());
            auto* rt = o->AddComponent<RectTransform>();
            rt->setAnchorMin(c.anchorMin);
            rt->setAnchorMax(c.anchorMax);
            rt->setPivot(c.pivot);
            rt->setSizeDelta(c.sizeDelta);
            rt->setAnchoredPosition(c.anchored);
        });
        Step(1);
        Vec3 w[4];
        // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
        // rectangle.
        RectTransform::Of(*o)->GetWorldCorners(w);
        EXPECT_NEAR(w[0].x, c.screen.x, 0.01f);
        EXPECT_NEAR(w[0].y, c.screen.y, 0.01f);
        EXPECT_NEAR(w[2].x, c.screen.xMax(), 0.01f);
        EXPECT_NEAR(w[2].y, c.screen.yMax(), 0.01f);
        // Layout reads the anchored position and must not write a different one back.
        EXPECT_NEAR(RectTransform::Of(*o)->anchoredPosition().x, c.anchored.x, 1e-4f);
    }
}

TEST_F(LayoutTest, CanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        int w, h;
        // Match 0 scales by width and 1 by height, against 1280x720. At 2560x720 the ratios are 2
        // and 1, so match 0.5 gives 2^0.5 * 1^0.5, about 1.414. At 1920x1080 both are 1.5 and the
        // match makes no difference.
        float match, scale;
    } cases[] = {
        {1280, 720, 0.5f, 1.0f},
        {1920, 1080, 0.5f, 1.5f},
        {640, 360, 0.0f, 0.5f},
        {2560, 720, 0.5f, std::sqrt(2.0f)},  // twice as wide, as tall: half way in log space
        {2560, 720, 1.0f, 1.0f},
        {2560, 720, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Canvas* canvas = nullptr;
        Load([&](Scene& s) {
            canvas = MakeCanvas(s)->GetComponent<Canvas>();
            // MakeCanvas has already laid the canvas out by now, so the new match shows only after
            // the Step below.
            canvas->matchWidthOrHeight = c.match;
        });
        Step(1);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // The canvas covers the screen whatever the scale.
        Vec3 w[4];
        RectTransform::Of(canvas->gameObject())->GetWorldCorners(w);
        EXPECT_NEAR(w[2].x, static_cast<float>(c.w), 0.01f);
        EXPECT_NEAR(w[2].y, static_cast<float>(c.h), 0.01f);
    }
}

TEST_F(LayoutTest, AnchoredWidgetsFollowTheirCornerToANewScreenSize) {
    SceneObject *corner = nullptr, *bar = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        // The height stays 720, so the scale stays 1 and offsets can be read as screen pixels:
        // 1600 - 60 = 1540. With a match of 0.5 the wider screen would scale the offset as well.
        c->GetComponent<Canvas>()->matchWidthOrHeight = 1.0f;  // scale by height
        corner = Ui(s, "Pause", c, {-60, -50}, {80, 80}, {1, 1});
        bar = Ui(s, "Bar", c, {0, 0}, {0, 90}, {0.5f, 1});
        auto* rt = RectTransform::Of(*bar);
        // The anchors now span the canvas while sizeDelta.x is 0, so the bar is exactly as wide as
        // the canvas: 1280 at first, 1600 later.
        rt->setAnchorMin({0, 1});
        rt->setAnchorMax({1, 1});
        rt->setPivot({0.5f, 1});
        rt->setAnchoredPosition({0, 0});
    });
    Step(1);
    EXPECT_NEAR(Center(corner).x, 1220, 0.01f);
    Screen::SetSize(1600, 720);  // a wider phone
    Step(1);
    EXPECT_NEAR(Center(corner).x, 1540, 0.01f) << "keeps 60 from the right edge";
    EXPECT_NEAR(Center(corner).y, 670, 0.01f);
    EXPECT_NEAR(RectTransform::Of(*bar)->rect().width, 1600, 0.01f) << "stretches";
    EXPECT_NEAR(RectTransform::Of(*corner)->anchoredPosition().x, -60, 1e-3f);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheWidget) {
    SceneObject* panel = nullptr;
    Load([&](Scene& s) { panel = Ui(s, "Buttons", MakeCanvas(s), {0, 0}, {300, 400}, {1, 0.5f}); });
    Step(1);
    // What a tween or the game does: world x = 250 (screen pixels), then local x = 0.
    Vec3 p = panel->transform().position();
    // The panel is anchored to the middle of the right edge, x = 1280, so this move has to become
    // an anchored x of 250 - 1280 = -1030. If it did not, the next layout would put the panel
    // back.
    panel->transform().setPosition({250, p.y, p.z});
    Step(2);
    EXPECT_NEAR(panel->transform().position().x, 250, 1e-3f) << "layout must not undo a move";
    panel->transform().setLocalPosition({0, 0, 0});
    Step(1);
    // Local zero is the centre of the canvas, x = 640, which is 640 left of the anchor.
    EXPECT_NEAR(Center(panel).x, 640, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(*panel)->anchoredPosition().x, -640, 1e-3f);
}

TEST_F(LayoutTest, ChangingAnchorsKeepsTheAnchoredPosition) {
    SceneObject* o = nullptr;
    Load([&](Scene& s) { o = Ui(s, "Label", MakeCanvas(s), {10, 20}, {100, 50}); });
    Step(1);
    auto* rt = RectTransform::Of(*o);
    // The offset stays (10, 20) and is now measured from the bottom-left corner, so the label
    // jumps from (650, 380) to (10, 20) instead of holding its place.
    rt->setAnchors({0, 0}, {0, 0});
    Step(1);
    EXPECT_NEAR(Center(o).x, 10, 1e-3f);
    EXPECT_NEAR(Center(o).y, 20, 1e-3f);
}

// The layout is redone only after a change: each kind of change, made after a first layout,
// must still reach a widget pinned to its panel's top-right corner.
TEST_F(LayoutTest, ALaidOutTreeTakesEveryLaterChange) {
    struct Parts {
        Canvas* canvas;
        SceneObject *panel, *other, *corner;
    };
    struct Case {
        const char* name;
        Vec2 screen;  // before the change
        std::function<void(Parts&)> change;
        // The panel is 400x200 around (640, 360), so untouched its corner is at (840, 460). With
        // the pivot at (0, 0) the panel starts at (640, 360) and the corner moves to (1040, 560).
        // Matching width on a 2560 screen doubles the scale: 1280 + 2 * 200 = 1680 and 360 + 2 *
        // 100 = 560.
        Vec2 corner;  // expected centre, screen pixels
    } cases[] = {
        {"untouched", {1280, 720}, [](Parts&) {}, {840, 460}},
        {"panel resized", {1280, 720}, [](Parts& p) { RectTransform::Of(*p.panel)->setSizeDelta({600, 200}); }, {940, 460}},
        {"panel anchored bottom-left", {1280, 720},
         [](Parts& p) { RectTransform::Of(*p.panel)->setAnchors({0, 0}, {0, 0}); }, {200, 100}},
        {"panel pivot moved", {1280, 720}, [](Parts& p) { RectTransform::Of(*p.panel)->setPivot({0, 0}); }, {1040, 560}},
        {"wider screen", {1280, 720}, [](Parts&) { Screen::SetSize(1600, 720); }, {1000, 460}},
        {"canvas matches width instead", {2560, 720}, [](Parts& p) { p.canvas->matchWidthOrHeight = 0.0f; }, {1680, 560}},
        {"screen changed while the panel was hidden", {1280, 720},
         [](Parts& p) {
             // A frame passes before and after the resize while the panel is inactive, so it
             // misses the change and has to catch up once it is shown again.
             p.panel->SetActive(false);
             Step(1);
             Screen::SetSize(1600, 720);
             Step(1);
             p.panel->SetActive(true);
         },
         {1000, 460}},
        {"moved to another panel", {1280, 720},
         [](Parts& p) { p.corner->transform().SetParent(&p.other->transform(), false); }, {300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, because some changes leave the screen at another size.
        Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Parts parts{};
        Load([&](Scene& s) {
            SceneObject* cv = MakeCanvas(s);
            parts.canvas = cv->GetComponent<Canvas>();
            parts.canvas->matchWidthOrHeight = 1.0f;  // scale by height
            parts.panel = Ui(s, "Panel", cv, {0, 0}, {400, 200});
            parts.other = Ui(s, "Other", cv, {0, 0}, {300, 150}, {0, 0});
            parts.other->GetComponent<RectTransform>()->setPivot({0, 0});
            // Anchored at (1, 1) with no offset, its centre is the panel's top-right corner and so
            // moves with the panel's size, pivot and place and with the canvas scale.
            parts.corner = Ui(s, "Corner", parts.panel, {0, 0}, {10, 10}, {1, 1});
        });
        // Finishes a first layout. Without it the change would be picked up by that layout and the
        // case would prove nothing.
        Step(1);
        c.change(parts);
        Step(1);
        EXPECT_NEAR(Center(parts.corner).x, c.corner.x, 0.01f);
        EXPECT_NEAR(Center(parts.corner).y, c.corner.y, 0.01f);
    }
}

TEST_F(LayoutTest, ScreenPointsMapIntoRotatedAndScaledWidgets) {
    SceneObject* o = nullptr;
    Load([&](Scene& s) { o = Ui(s, "Dial", MakeCanvas(s), {0, 0}, {200, 100}); });
    o->transform().setLocalEulerAngles({0, 0, 90});
    o->transform().setLocalScale({2, 2, 1});
    Step(1);
    auto* rt = RectTransform::Of(*o);
    // 200x100, doubled and turned a quarter: 200 wide and 400 tall on screen.
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 360 + 190}));
    // Unturned, the widget would be 400 wide and 200 tall, and both answers would be the other way
    // round.
    EXPECT_FALSE(rt->ContainsScreenPoint({640 + 190, 360}));
    Vec2 local;
    // 100 pixels above the centre is 50 units once the scale of 2 is undone, and the quarter turn
    // makes up on the screen the widget's own x axis.
    ASSERT_TRUE(rt->ScreenToLocal({640, 360 + 100}, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

}  // namespace
}  // namespace hm::test
