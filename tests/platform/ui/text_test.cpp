// Rich text and its layout: the tags the game writes (<size=35>, <color>, <b>), what happens
// to broken markup, wrapping and alignment, and the sprites drawn in code.
#include <functional>

#include "UiFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiDrawList.h"
#include "support/LogCapture.h"

namespace hm::test {
namespace {

// The parts of a parsed span that the tables compare, flattened so that a row can be written as a
// plain list.
struct Span {
    std::string text;
    float size;
    bool bold;
    Color color;
};

std::vector<Span> Spans(const std::string& markup) {
    TextStyle base;
    base.size = 20;
    base.color = Color::white();
    std::vector<Span> out;
    // The loop is bound to a member of the temporary result, which keeps the whole result alive
    // until the loop ends. The strings are copied out before that.
    for (auto& s : ParseRichText(markup, base).spans) out.push_back({s.text, s.style.size, s.style.bold, s.style.color});
    return out;
}

TEST(RichTextTest, TagsStyleTheirSpans) {
    const Color red = Color::Hex(0xff0000), white = Color::white();
    struct Case {
        const char* markup;
        // Rejected markup must also stay in one span with the text around it: "1 < 2 > 0" is one
        // entry, not several. A colour of five digits is refused, and its end tag, having nothing
        // left to close, is shown as text too.
        std::vector<Span> spans;
    } cases[] = {
        {"plain", {{"plain", 20, false, white}}},
        {"<size=35>40%</size>", {{"40%", 35, false, white}}},
        {"a <b>bold</b> word", {{"a ", 20, false, white}, {"bold", 20, true, white}, {" word", 20, false, white}}},
        {"<color=#ff0000>NOT ENOUGH</color>!", {{"NOT ENOUGH", 20, false, red}, {"!", 20, false, white}}},
        {"<b><size=40>x</size>y</b>", {{"x", 40, true, white}, {"y", 20, true, white}}},
        // Closed out of order: each end tag restores only its own style.
        {"<b><color=red>x</b>y</color>z", {{"x", 20, true, red}, {"y", 20, false, red}, {"z", 20, false, white}}},
        // Broken or unknown markup shows as written.
        {"<size=abc>x", {{"<size=abc>x", 20, false, white}}},
        {"<u>under</u>", {{"<u>under</u>", 20, false, white}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", 20, false, white}}},
        {"stray </b> end", {{"stray </b> end", 20, false, white}}},
        {"no end <b>bold", {{"no end ", 20, false, white}, {"bold", 20, true, white}}},
        {"<color=#12345>x</color>", {{"<color=#12345>x</color>", 20, false, white}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto got = Spans(c.markup);
        // Stops on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.spans.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.spans[i].text);
            EXPECT_EQ(got[i].size, c.spans[i].size);
            EXPECT_EQ(got[i].bold, c.spans[i].bold);
            EXPECT_EQ(got[i].color, c.spans[i].color);
        }
    }
    EXPECT_EQ(ParseRichText("<b>x</b>", {}, false).plain(), "<b>x</b>") << "rich text off";
    // Both ways of writing a link feed the same list, in the order they appear in the text. The
    // tags drop out of plain() while the words between them stay.
    RichText links = ParseRichText("see <link=\"terms\">terms</link> and <a href=\"faq\">faq</a>", {});
    EXPECT_EQ(links.links, (std::vector<std::string>{"terms", "faq"}));
    EXPECT_EQ(links.plain(), "see terms and faq");
}

class TextLayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(Font::Default()) << "DejaVu Sans cannot be read from the game's data (fonts/)";
    }
    Text* MakeText(const std::string& s, Vec2 size, TextAnchor a = TextAnchor::UpperLeft) {
        Text* t = nullptr;
        Load([&](Scene& sc) {
            t = Ui(sc, "Label", MakeCanvas(sc), {0, 0}, size)->AddComponent<Text>();
            t->text = s;
            t->fontSize = 20;
            t->alignment = a;
        });
        return t;
    }
};

TEST_F(TextLayoutTest, SizeTagMakesTallerLinesAndWiderGlyphs) {
    Text* t = MakeText("Mm\n<size=40>Mm</size>", {400, 200});
    const auto& l = t->layout();
    ASSERT_EQ(l.lineCount, 2);
    float small = 0, big = 0, smallY = 0, bigY = 0;
    // Both lines hold the same letters, so the ratio of their summed advances is the ratio of the
    // font sizes, 40 / 20.
    for (const LaidGlyph& g : l.glyphs) {
        (g.line == 0 ? small : big) += g.advance;
        (g.line == 0 ? smallY : bigY) = g.pen.y;
    }
    EXPECT_NEAR(big / small, 2.0f, 0.01f);
    // The second line drops by its own (taller) height.
    const float drop = smallY - bigY;
    // 30 lies between the two sizes: a drop by the height of a size 20 line would fall short of
    // it.
    EXPECT_GT(drop, FontFor(false)->lineHeight(30));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndAligns) {
    Text* t = MakeText("one two three four five six", {120, 300}, TextAnchor::UpperCenter);
    const auto& l = t->layout();
    EXPECT_GE(l.lineCount, 3);
    EXPECT_LE(l.contentSize.x, 120.0f + 0.01f);
    // No line starts with the space it broke at.
    int line = -1;
    // Starting from -1 makes the first glyph of the first line count as a line start too.
    for (const LaidGlyph& g : l.glyphs)
        if (g.line != line) {
            line = g.line;
            EXPECT_NE(g.codepoint, ' ');
        }
    // Centred lines sit symmetrically in the box.
    const Rect r = t->rect();
    EXPECT_NEAR(l.bounds.center().x, r.center().x, 0.5f);
    EXPECT_NEAR(l.bounds.yMax(), r.yMax(), 0.01f);

    // A word wider than the box stays whole.
    t->text = "AUTO";
    t->rectTransform()->setSizeDelta({20, t->rectTransform()->sizeDelta().y});
    // At this size the word does not fit in 20 units, so breaking it between letters would give
    // more than one line.
    EXPECT_EQ(t->layout().lineCount, 1);
    // The width goes back to 120 because r was taken at that width and the right edge is checked
    // against it below.
    t->rectTransform()->setSizeDelta({120, t->rectTransform()->sizeDelta().y});
    t->text = "one two three four five six";

    t->wrap = false;
    EXPECT_EQ(t->layout().lineCount, 1);
    t->alignment = TextAnchor::LowerRight;
    // The unwrapped line is wider than the box. Aligned right, it still ends at the right edge and
    // runs out on the left.
    EXPECT_NEAR(t->layout().bounds.xMax(), r.xMax(), 0.01f);
    EXPECT_NEAR(t->layout().bounds.yMin(), r.yMin(), 0.01f);
}

// A box that grows with its text asks for the text's height every frame; the answer follows
// every change of what it depends on, asked again at once.
TEST_F(TextLayoutTest, TheHeightAtAWidthFollowsEveryChange) {
    Text* t = MakeText("one two three four five six seven", {400, 300});
    struct Case {
        const char* what;
        std::function<void(Text&)> change;
        float width;
    } cases[] = {
        {"another text", [](Text& x) { x.text = "one two three four five six seven eight nine ten"; }, 120},
        {"a wider box", [](Text&) {}, 300},
        {"a larger size", [](Text& x) { x.fontSize = 30; }, 300},
        {"bold", [](Text& x) { x.bold = true; }, 300},
        {"wider lines apart", [](Text& x) { x.lineSpacing = 1.5f; }, 300},
        {"no wrapping", [](Text& x) { x.wrap = false; }, 300},
        {"a size tag", [](Text& x) { x.text = "<size=80>A</size>"; }, 300},
        {"the tags as plain text", [](Text& x) { x.richText = false; }, 300},
    };
    float before = t->preferredHeight(120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*t);
        const float asked = t->preferredHeight(c.width);
        // A text never asked before, set the same way.
        Text* fresh = Ui(scene(), "Fresh", &t->transform().parent()->gameObject(), {0, 0}, {400, 300})->AddComponent<Text>();
        fresh->text = t->text;
        fresh->fontSize = t->fontSize;
        fresh->bold = t->bold;
        fresh->lineSpacing = t->lineSpacing;
        fresh->richText = t->richText;
        fresh->wrap = t->wrap;
        EXPECT_FLOAT_EQ(asked, fresh->preferredHeight(c.width));
        EXPECT_NE(asked, before) << "the change shows";
        before = asked;
    }
}

TEST_F(TextLayoutTest, BestFitShrinksToTheBox) {
    Text* t = MakeText("A long title that cannot fit", {200, 30});
    t->fontSize = 40;
    t->wrap = false;
    // With wrapping off a smaller font is the one way to fit the width, and fontSize becomes the
    // upper limit.
    t->bestFit = true;
    EXPECT_LT(t->effectiveFontSize(), 40);
    EXPECT_LE(t->layout().contentSize.x, 200.5f);
}

TEST_F(TextLayoutTest, DrawnTextSamplesTheFontAtlas) {
    Text* t = MakeText("<b>Hi</b> there", {400, 60});
    t->outline = true;
    UiDrawList list;
    BuildUiDrawList(scene(), list);
    // 7 visible letters, each drawn once plus eight outline copies.
    EXPECT_EQ(list.quadCount(), 7u * 9u);
    for (auto& v : list.vertices) EXPECT_EQ(v.mode, 1.0f);
    ASSERT_NE(list.fontTexture, nullptr);
    EXPECT_GT(FontAtlas::Shared().glyphCount(), 0);
}

// Texts that overflow the glyph atlas in one frame: it starts over mid-frame, and that frame must
// not draw the glyphs handed out before the start-over (they point at nothing any more).
TEST_F(TextLayoutTest, AFrameInWhichTheAtlasStartsOverDrawsWhatTheNextFrameDraws) {
    Text* first = MakeText("Thanks for farming with us!", {4000, 400});
    UiDrawList frame, next;
    BuildUiDrawList(scene(), frame);
    SceneObject* canvas = first->gameObject().transform().parent() ? &first->gameObject().transform().parent()->gameObject() : nullptr;
    ASSERT_NE(canvas, nullptr);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    int added = 0;
    for (float size = 30.0f; size < 400.0f; size += 6.0f) {
        Text* t = Ui(scene(), "Big" + std::to_string(added++), canvas, {0, 0}, {8000, 800})->AddComponent<Text>();
        t->text = letters;
        t->fontSize = size;
        const int resets = FontAtlas::Shared().resets();
        BuildUiDrawList(scene(), frame);
        if (FontAtlas::Shared().resets() == resets) continue;
        BuildUiDrawList(scene(), next);
        ASSERT_EQ(FontAtlas::Shared().resets(), resets + 1) << "the grown atlas holds the frame";
        ASSERT_EQ(frame.vertices.size(), next.vertices.size());
        for (size_t i = 0; i < frame.vertices.size(); ++i) {
            ASSERT_EQ(frame.vertices[i].uv, next.vertices[i].uv) << "vertex " << i << " samples a stale glyph";
        }
        return;
    }
    FAIL() << "the atlas never filled up";
}

// A label popping from one to two times its size: a few glyph sizes are rasterized for the
// whole animation, and what is drawn still grows with the scale.
TEST_F(TextLayoutTest, TextGrowingInAnAnimationRasterizesAFewSizes) {
    Text* t = MakeText("Harvest", {600, 200});
    t->fontSize = 40;
    // Builds a new draw list at the current scale, which may rasterize glyphs, and measures from
    // the leftmost to the rightmost vertex.
    auto inkWidth = [&] {
        UiDrawList list;
        BuildUiDrawList(scene(), list);
        float lo = 1e9f, hi = -1e9f;
        for (auto& v : list.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        return hi - lo;
    };
    const float unscaled = inkWidth();
    // Counted after the first measurement, so the glyphs for size 40 are already in the atlas and
    // do not count as growth.
    const int before = FontAtlas::Shared().glyphCount();
    constexpr int kSteps = 60;
    for (int i = 0; i <= kSteps; ++i) {
        const float k = 1.0f + static_cast<float>(i) / kSteps;
        t->transform().setLocalScale(Vec3(k, k, 1.0f));
        const float w = inkWidth();
        // Five percent of play, because glyphs come from a raster of a nearby size and not of the
        // exact one.
        EXPECT_NEAR(w / unscaled, k, 0.05f * k) << "scale " << k;
    }
    // 40 to 80 pixels: 13 sizes of the 7 letters, not one size a pixel (41).
    EXPECT_LE(FontAtlas::Shared().glyphCount() - before, 13 * 7);
    for (int p = 1; p <= 512; ++p) {
        // Sizes are whole numbers and may be off by 4%. Below 25 pixels that is less than one
        // pixel, so small text must keep its exact size.
        const int r = FontAtlas::RasterSize(static_cast<float>(p));
        EXPECT_LE(std::abs(r - p), std::max(0.04f * static_cast<float>(p), 0.0f)) << p << " px kept at " << r;
    }
}

TEST(SpritesTest, EveryNamedSpriteIsDrawn) {
    for (const std::string& name : Sprites::Names()) {
        SCOPED_TRACE(name);
        SpritePtr s = Sprites::Get(name);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->texture);
        int opaque = 0, clear = 0;
        const auto& px = s->texture->data();
        // Starts at byte 3 and moves by 4 to read just the alpha of each pixel. Values from 10 to
        // 80 are soft edges and count for neither side.
        for (size_t i = 3; i < px.size(); i += 4) {
            opaque += px[i] > 80;
            clear += px[i] < 10;
        }
        EXPECT_GT(opaque, 0);
        // These two may fill their square, so they need no clear pixels.
        if (name != "white" && name != "gradient") EXPECT_GT(clear, 0) << "icons have a shape, not a square";
    }
    // Compares the pointers, not the pixels: a second Get must return the same sprite.
    EXPECT_EQ(Sprites::Get("coin"), Sprites::Get("coin")) << "drawn once";
    LogCapture log;
    EXPECT_EQ(Sprites::Get("no such sprite"), nullptr);
    EXPECT_TRUE(log.contains("no sprite named"));
}

TEST_F(TextLayoutTest, SlicedPanelsKeepTheirCorners) {
    Image* img = nullptr;
    Load([&](Scene& s) {
        img = Ui(s, "Panel", MakeCanvas(s), {0, 0}, {600, 300})->AddComponent<Image>();
        img->sprite = Sprites::Get("panel");
        img->type = ImageType::Sliced;
    });
    UiDrawList list;
    BuildUiDrawList(scene(), list);
    // Three columns by three rows. The check also guards the vertex indexes below.
    ASSERT_EQ(list.quadCount(), 9u);
    // The first quad is the bottom-left corner: its size is the border, not a stretched share.
    const float border = img->sprite->border.x * 100.0f / img->sprite->pixelsPerUnit;
    // Vertices 0 and 2 are opposite corners of a quad, so their x values differ by its width.
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, border, 0.01f);
    // 600 wide around x = 640, so the left edge is at 640 - 300.
    EXPECT_NEAR(list.vertices[0].position.x, 340, 0.01f);
}

}  // namespace
}  // namespace hm::test
