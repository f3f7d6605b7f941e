/*
 * Turns styled spans into glyphs with pen positions. flatten() makes one list of characters with
 * advances, which both PreferredWidth() and LayoutText() measure. LayoutText() then breaks the
 * list into lines, finds line heights, drops lines if asked, and places what is left by the
 * alignment. The vertical axis points up, so lines are placed from the top by subtracting heights.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace hm {

Font* FontFor(bool bold) { return Font::Default(bold); }

namespace {

// The style points into the RichText passed to flatten(), so that text must outlive the list.
// LaidGlyph copies the style values and has no such tie.
struct Ch {
    int cp;
    const TextStyle* style;
    float advance;
};

std::vector<Ch> flatten(const RichText& text) {
    std::vector<Ch> out;
    for (const RichSpan& s : text.spans) {
        Font* f = FontFor(s.style.bold);
        size_t i = 0;
        while (i < s.text.size()) {
            // NextCodepoint moves i past the character it reads, which is what advances this loop.
            int cp = NextCodepoint(s.text, i);
            // Dropping the carriage return makes a CR LF pair count as one line break.
            if (cp == '\r') continue;
            float adv = 0.0f;
            if (cp == '\t') {
                // A tab becomes a space four spaces wide, so lines can break at it and it is
                // trimmed from line widths like other spaces.
                cp = ' ';
                adv = f ? f->advance(' ', s.style.size) * 4.0f : 0.0f;
            } else if (cp != '\n' && f) {
                adv = f->advance(cp, s.style.size);
            }
            out.push_back({cp, &s.style, adv});
        }
    }
    // Kerning folds into the advance of the earlier glyph.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const Ch &a = out[i], &b = out[i + 1];
        // Pairs across a newline, or with different size or weight, get no kerning, as one font at
        // one size has to supply the value.
        if (a.cp == '\n' || b.cp == '\n' || a.style->size != b.style->size || a.style->bold != b.style->bold) continue;
        if (Font* f = FontFor(a.style->bold)) out[i].advance += f->kerning(a.cp, b.cp, a.style->size);
    }
    return out;
}

struct Line {
    size_t begin, end;  // chars [begin, end)
    float width;        // without trailing spaces
    float ascent, descent, height;
};

}  // namespace

// Newlines still split the text, and the widest piece is returned. Trailing spaces count here,
// unlike in Line::width.
float PreferredWidth(const RichText& text) {
    float w = 0, best = 0;
    for (const Ch& c : flatten(text)) {
        if (c.cp == '\n') {
            best = std::max(best, w);
            w = 0;
            continue;
        }
        w += c.advance;
    }
    return std::max(best, w);
}

TextLayoutResult LayoutText(const RichText& text, const TextLayoutSettings& st) {
    TextLayoutResult r;
    // Without a regular font the result is empty: no glyphs and a line count of 0.
    if (!FontFor(false)) return r;
    const std::vector<Ch> chars = flatten(text);
    const float maxW = st.rect.width;

    // Break into lines.
    std::vector<Line> lines;
    size_t start = 0;
    float x = 0;
    size_t lastSpace = SIZE_MAX;  // index of the last space on the line
    auto finish = [&](size_t end) {
        Line ln{start, end, 0, 0, 0, 0};
        float w = 0;
        for (size_t k = start; k < end; ++k) w += chars[k].advance;
        // Trailing spaces are taken off the width so that they do not shift centred or
        // right-aligned lines. They stay in the line's range and still become glyphs.
        for (size_t k = end; k > start && chars[k - 1].cp == ' '; --k) w -= chars[k - 1].advance;
        ln.width = w;
        lines.push_back(ln);
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        const Ch& c = chars[i];
        if (c.cp == '\n') {
            finish(i);
            start = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        // Lines break at spaces only: a word wider than the box runs past it rather than
        // being cut in two.
        if (st.wrap && maxW > 0 && c.cp != ' ' && x + c.advance > maxW + 0.01f && lastSpace != SIZE_MAX &&
            lastSpace >= start) {
            finish(lastSpace);  // the space itself ends the line
            start = lastSpace + 1;
            x = 0;
            // The part of the word already passed moves to the new line and is measured again.
            // With width 100 and advances of 10, "hello world" overflows at the "d"; the line ends
            // before the space, "worl" gives x = 40, and the "d" makes it 50.
            for (size_t k = start; k < i; ++k) x += chars[k].advance;
            lastSpace = SIZE_MAX;
        }
        // A space never starts a break itself, so spaces may run past the edge.
        if (c.cp == ' ') lastSpace = i;
        x += c.advance;
    }
    // This runs even when there are no characters, so at least one line exists. Text ending in a
    // newline gets an empty last line.
    finish(chars.size());

    // Line heights from the largest size on each line (an empty line keeps the size before it).
    float lastSize = text.spans.empty() ? 14.0f : text.spans.front().style.size;
    bool lastBold = false;
    for (Line& ln : lines) {
        float asc = 0, desc = 0, h = 0;
        bool any = false;
        for (size_t k = ln.begin; k < ln.end; ++k) {
            Font* f = FontFor(chars[k].style->bold);
            const float s = chars[k].style->size;
            asc = std::max(asc, f->ascent(s));
            // Descent is negative below the baseline, so the deepest one is the minimum.
            desc = std::min(desc, f->descent(s));
            h = std::max(h, f->lineHeight(s));
            lastSize = s;
            lastBold = chars[k].style->bold;
            any = true;
        }
        if (!any) {
            Font* f = FontFor(lastBold);
            asc = f->ascent(lastSize);
            desc = f->descent(lastSize);
            h = f->lineHeight(lastSize);
        }
        ln.ascent = asc;
        ln.descent = desc;
        ln.height = h * st.lineSpacing;
    }
    if (st.truncateVertical) {
        float total = 0;
        size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            // The first line is kept however tall it is. Three lines of 30 in a height of 70 keep
            // two, as 90 is over the limit.
            if (keep > 0 && total + lines[keep].height > st.rect.height + 0.01f) break;
            total += lines[keep].height;
        }
        lines.resize(std::max<size_t>(keep, 1));
    }

    float total = 0, widest = 0;
    for (auto& ln : lines) {
        total += ln.height;
        widest = std::max(widest, ln.width);
    }
    // The anchors are declared in rows of three: MiddleRight is 5, giving column 2 and row 1.
    // Reordering the enum would break this.
    const int col = static_cast<int>(st.alignment) % 3;
    const int row = static_cast<int>(st.alignment) / 3;
    float top = st.rect.yMax();
    // Text taller than the rectangle spills equally above and below when centred, below for the
    // upper row and above for the lower row.
    if (row == 1) top = st.rect.center().y + total * 0.5f;
    if (row == 2) top = st.rect.yMin() + total;

    float y = top;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        const float inner = ln.ascent - ln.descent;
        // Spare height is split evenly above and below the glyphs. With height 40, ascent 24 and
        // descent -8, the spare is 8 and the baseline sits 28 under the line's top.
        const float baseline = y - (ln.height - inner) * 0.5f - ln.ascent;
        float px = st.rect.xMin();
        if (col == 1) px = st.rect.center().x - ln.width * 0.5f;
        if (col == 2) px = st.rect.xMax() - ln.width;
        for (size_t k = ln.begin; k < ln.end; ++k) {
            const Ch& c = chars[k];
            LaidGlyph g;
            g.codepoint = c.cp;
            g.pen = Vec2(px, baseline);
            g.size = c.style->size;
            g.advance = c.advance;
            g.bold = c.style->bold;
            g.italic = c.style->italic;
            g.color = c.style->color;
            g.link = c.style->link;
            g.line = static_cast<int>(li);
            r.glyphs.push_back(g);
            px += c.advance;
        }
        y -= ln.height;
    }
    r.lineCount = static_cast<int>(lines.size());
    r.contentSize = Vec2(widest, total);
    float left = st.rect.xMin();
    if (col == 1) left = st.rect.center().x - widest * 0.5f;
    if (col == 2) left = st.rect.xMax() - widest;
    // The box covers all kept lines; its left edge follows the widest one, which matches how
    // single lines are aligned.
    r.bounds = Rect(left, top - total, widest, total);
    return r;
}

}  // namespace hm
