#pragma once
// Lays rich text out in a rectangle: word wrap, mixed sizes per line, horizontal and vertical
// alignment. Positions are in the text's local units; the same result serves drawing and
// hit-testing links, headless or not.
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/RichText.h"

namespace hm {

class Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct LaidGlyph {
    int codepoint = 0;
    Vec2 pen{0.0f};  // on the baseline
    float size = 14.0f;
    float advance = 0.0f;
    bool bold = false;
    bool italic = false;
    Color color;
    int link = -1;
    int line = 0;
};

struct TextLayoutSettings {
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool truncateVertical = false;  // drop lines that do not fit
    float lineSpacing = 1.0f;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;  // spaces included (links span them)
    int lineCount = 0;
    Vec2 contentSize{0.0f};  // widest line x total height
    Rect bounds;             // where the lines sit
};

TextLayoutResult LayoutText(const RichText& text, const TextLayoutSettings& settings);
// Width of the text on one line (no wrapping).
float PreferredWidth(const RichText& text);
Font* FontFor(bool bold);

}  // namespace hm
