/*
 * Turns a label's string and style into glyph quads, laying the text out again only when an input
 * has changed. Drawing, link hit-testing and the size queries other than preferredHeight read one
 * cached layout that refresh() brings up to date, so callers may change the public fields freely
 * and need no invalidation call. preferredHeight measures separately, with its own single-entry
 * cache, because its answer must not depend on the current rectangle.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ui/Font.h"
#include "platform/ui/UiDrawList.h"

namespace hm {

void Text::refresh() const {
    const Rect r = rect();
    Cache& c = cache_;
    // Every input of the layout is compared here and copied below; a new field that affects layout
    // must be added to both, or labels keep showing stale text.
    if (c.size == fontSize && c.scale == textScale_ && c.text == text && c.rect == r && c.bold == bold && c.italic == italic && c.rich == richText &&
        c.wrap == wrap && c.truncate == truncateVertical && c.fit == bestFit && c.color == color &&
        c.alignment == alignment && c.spacing == lineSpacing)
        return;
    c.text = text;
    c.rect = r;
    c.size = fontSize;
    c.scale = textScale_;
    c.bold = bold;
    c.italic = italic;
    c.rich = richText;
    c.wrap = wrap;
    c.truncate = truncateVertical;
    c.fit = bestFit;
    c.color = color;
    c.alignment = alignment;
    c.spacing = lineSpacing;

    TextLayoutSettings st;
    st.rect = r;
    st.alignment = alignment;
    st.wrap = wrap;
    st.truncateVertical = truncateVertical;
    st.lineSpacing = lineSpacing;
    auto run = [&](float size) {
        TextStyle base;
        base.size = size;
        base.color = color;
        base.bold = bold;
        base.italic = italic;
        c.parsed = ParseRichText(text, base, richText);
        c.layout = LayoutText(c.parsed, st);
        c.effective = size;
    };
    const float scaled = fontSize * textScale_;
    run(scaled);
    // Wrapped text can still be too wide: a single word longer than the line.
    auto fitsRect = [&] { return c.layout.contentSize.x <= r.width + 0.5f && c.layout.contentSize.y <= r.height + 0.5f; };
    // Halves the range between the label's own size and the scaled one. With 28 and 42 it tries
    // 35, then 38.5 if that fits or 31.5 if not, until the gap is at most 0.5. The last size tried
    // may be one that failed, so lo is laid out again. If nothing larger fits, lo is still
    // fontSize.
    if (scaled > fontSize && !fitsRect()) {
        float lo = fontSize, hi = scaled;
        for (int i = 0; i < 6 && hi - lo > 0.5f; ++i) {
            const float mid = (lo + hi) * 0.5f;
            run(mid);
            (fitsRect() ? lo : hi) = mid;
        }
        run(lo);
    }
    if (bestFit) {
        // Largest whole size that fits, by halving the range.
        if (!fitsRect()) {
            // hi is read before run() overwrites c.effective. From 10 to 28 the first try is 19,
            // then 14 if that is too big. The lower end is used even when it does not fit either.
            float lo = std::min(bestFitMinSize, fontSize), hi = c.effective;
            for (int i = 0; i < 8 && hi - lo > 0.5f; ++i) {
                const float mid = std::floor((lo + hi) * 0.5f);
                run(mid);
                (fitsRect() ? lo : hi) = mid;
            }
            run(lo);
        }
    }
}

// The reference points into the cache, so a later refresh overwrites what it shows.
const TextLayoutResult& Text::layout() const {
    refresh();
    return cache_.layout;
}

const RichText& Text::parsed() const {
    refresh();
    return cache_.parsed;
}

float Text::effectiveFontSize() const {
    refresh();
    return cache_.effective;
}

// Needs no walk over existing labels: each one notices the new factor in its next refresh().
void Text::SetTextScale(float k) { textScale_ = std::clamp(k, 0.5f, 2.0f); }

// Measures at the effective size, so a label already shrunk to its rectangle reports the shrunken
// width.
float Text::preferredWidth() const { return PreferredWidth(parsed()); }

float Text::preferredHeight(float width, float scale) const {
    HeightCache& h = heightCache_;
    const float size = fontSize * scale;
    if (h.size == size && h.width == width && h.text == text && h.bold == bold && h.italic == italic && h.rich == richText &&
        h.wrap == wrap && h.spacing == lineSpacing && h.color == color)
        return h.height;
    TextStyle base;
    base.size = size;
    base.color = color;
    base.bold = bold;
    base.italic = italic;
    TextLayoutSettings st;
    st.rect = Rect(0, 0, width, 1e6f);
    st.alignment = TextAnchor::UpperLeft;
    st.wrap = wrap;
    st.lineSpacing = lineSpacing;
    // Positional initialisation: the order must match the members of HeightCache.
    h = {text, size, width, lineSpacing, LayoutText(ParseRichText(text, base, richText), st).contentSize.y, bold, italic,
         richText, wrap, color};
    return h.height;
}

int Text::linkAt(const Vec2& local) const {
    const TextLayoutResult& l = layout();
    for (const LaidGlyph& g : l.glyphs) {
        if (g.link < 0) continue;
        Font* f = FontFor(g.bold);
        if (!f) continue;
        // descent is added to the baseline, so it is negative below it: ascent 20 and descent -5
        // give a box 25 tall starting 5 under the pen.
        const Rect box(g.pen.x, g.pen.y + f->descent(g.size), g.advance, f->ascent(g.size) - f->descent(g.size));
        if (box.Contains(local)) return g.link;
    }
    return -1;
}

void Text::Populate(UiDrawContext& ctx) const {
    const TextLayoutResult& l = layout();
    if (l.glyphs.empty()) return;
    FontAtlas& atlas = FontAtlas::Shared();
    ctx.list->fontTexture = atlas.texture().get();
    const float ps = std::max(ctx.pixelScale, 1e-3f);
    // Whole-pixel baseline for the first glyph keeps the text crisp.
    const Vec4 first = ctx.matrix * Vec4(l.glyphs.front().pen, 0, 1);
    // One shift for all glyphs keeps their spacing: a first pen at x 100.3 moves the whole label
    // by -0.3.
    const Vec2 snap = Vec2(std::round(first.x), std::round(first.y)) - Vec2(first);

    const std::size_t visible =
        maxVisibleCharacters < 0 ? l.glyphs.size() : std::min(l.glyphs.size(), static_cast<std::size_t>(maxVisibleCharacters));
    auto emit = [&](const Vec2& offset, const Color* override) {
        for (std::size_t gi = 0; gi < visible; ++gi) {
            const LaidGlyph& g = l.glyphs[gi];
            if (g.codepoint == ' ' || g.codepoint == '\n') continue;
            Font* f = FontFor(g.bold);
            if (!f) return;
            const int px = FontAtlas::RasterSize(g.size * ps);
            const FontAtlas::Glyph& gl = atlas.Get(*f, g.codepoint, px);
            if (gl.empty) continue;
            // Bitmap placed in local units (it was rasterized at px pixels per em).
            const float k = g.size / static_cast<float>(px);
            const Vec2 mn = g.pen + offset + gl.offset * k;
            const Vec2 mx = mn + gl.size * k;
            // Slants around the baseline: a glyph reaching from 4 below to 16 above shifts -0.8 at
            // the bottom and 3.2 at the top.
            const float shear = g.italic ? (mx.y - mn.y) * 0.2f : 0.0f;
            const float shearBase = g.italic ? (mn.y - g.pen.y) * 0.2f : 0.0f;
            Vec2 c[4] = {{mn.x + shearBase, mn.y}, {mn.x + shearBase + shear, mx.y}, {mx.x + shearBase + shear, mx.y},
                         {mx.x + shearBase, mn.y}};
            for (auto& p : c) p = Vec2(ctx.matrix * Vec4(p, 0, 1)) + snap;
            const Vec2 uv[4] = {gl.uvMin, {gl.uvMin.x, gl.uvMax.y}, gl.uvMax, {gl.uvMax.x, gl.uvMin.y}};
            Color col = override ? *override : g.color;
            col = col * stateTint();
            col.a *= ctx.alpha;
            // Shadow and outline fade with their glyph: shadow alpha 0.5 on a glyph of alpha 0.4
            // gives 0.2.
            if (override) col.a *= g.color.a;
            ctx.list->Quad(c, uv, col, nullptr, true);
        }
    };
    // Quads are appended back to front, so the plain text must come last to lie over its shadow
    // and outline.
    if (shadow) emit(shadowOffset, &shadowColor);
    if (outline) {
        const float w = outlineWidth;
        const Vec2 dirs[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {w * 0.7f, w * 0.7f}, {-w * 0.7f, w * 0.7f},
                              {w * 0.7f, -w * 0.7f}, {-w * 0.7f, -w * 0.7f}};
        for (const Vec2& d : dirs) emit(d, &outlineColor);
    }
    emit(Vec2(0.0f), nullptr);
}

void Text::DumpFields(nlohmann::json& out) const {
    Super::DumpFields(out);
    out["text"] = text;
}

}  // namespace hm
