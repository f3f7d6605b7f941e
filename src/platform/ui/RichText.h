#pragma once
// Rich-text markup: <b>, <i>, <size=N>, <color=#rrggbb[aa]> (or a colour name) and
// <link="name"> (also <a href="name">), each closed by its end tag. A tag that does not parse
// is shown as written; an unclosed tag runs to the end of the text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Color.h"

namespace hm {

struct TextStyle {
    float size = 14.0f;
    Color color = Color::black();
    bool bold = false;
    bool italic = false;
    int link = -1;  // index into RichText::links
};

struct RichSpan {
    std::string text;  // UTF-8
    TextStyle style;
};

struct RichText {
    std::vector<RichSpan> spans;
    std::vector<std::string> links;
    std::string plain() const;
};

// With `rich` false the whole text is one span in the base style.
RichText ParseRichText(std::string_view text, const TextStyle& base, bool rich = true);

// The next code point of UTF-8 text at `i` (advancing it); U+FFFD for a broken sequence.
int NextCodepoint(std::string_view s, size_t& i);

}  // namespace hm
