/*
 * Decodes UTF-8 and splits tagged text into spans of one style, with a list of link names that
 * style.link indexes. ParseRichText makes one pass: characters gather in `current`, and an
 * accepted tag flushes them under the old style before changing it. Opening tags wait on a stack
 * with the style that preceded them, from which the closing tag restores its attribute. Tags that
 * are unknown or have a bad value stay in the text as written.
 */
#include "platform/ui/RichText.h"

#include <charconv>

namespace hm {

std::string RichText::plain() const {
    std::string out;
    for (auto& s : spans) out += s.text;
    return out;
}

// Needs i < s.size() and moves i on by at least one byte. A bad lead byte or a broken sequence
// gives 0xFFFD, the replacement character; the byte that broke the sequence is not consumed, so
// decoding resumes there. For C3 A9 the lead byte leaves 3, and (3 << 6) | 0x29 gives 0xE9.
int NextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = 0, cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

namespace {

// Removes only a matching pair; the length check keeps a lone quote from counting as both ends.
std::string_view trimQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { Bold, Italic, Size, Color, Link };

// `before` is the whole style at the opening tag, though closing copies back just one attribute.
struct Open {
    TagKind kind;
    TextStyle before;
};

}  // namespace

RichText ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
    RichText out;
    if (!rich) {
        // Unlike the tagged path, this yields one span even for empty text.
        out.spans.push_back({std::string(text), base});
        return out;
    }
    TextStyle style = base;
    std::vector<Open> stack;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        // Joining equal neighbours keeps a tag pair with nothing inside from splitting the text:
        // "a<b></b>c" gives the single span "ac".
        if (!out.spans.empty() && out.spans.back().style.size == style.size && out.spans.back().style.color == style.color &&
            out.spans.back().style.bold == style.bold && out.spans.back().style.italic == style.italic &&
            out.spans.back().style.link == style.link)
            out.spans.back().text += current;
        else
            out.spans.push_back({current, style});
        current.clear();
    };
    // Closes the innermost open tag of `kind`: only its own attribute goes back to what it
    // was, so tags closed out of order leave the others alone.
    auto close = [&](TagKind kind) {
        for (size_t i = stack.size(); i-- > 0;)
            if (stack[i].kind == kind) {
                // The text gathered so far still belongs to the style being closed, so it must go
                // out before the attribute changes.
                flush();
                const TextStyle& b = stack[i].before;
                switch (kind) {
                    case TagKind::Bold: style.bold = b.bold; break;
                    case TagKind::Italic: style.italic = b.italic; break;
                    case TagKind::Size: style.size = b.size; break;
                    case TagKind::Color: style.color = b.color; break;
                    case TagKind::Link: style.link = b.link; break;
                }
                stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        // Nothing of this kind is open, so the caller keeps the closing tag as text.
        return false;
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            current += text[i++];
            continue;
        }
        const size_t end = text.find('>', i);
        // Without a closing bracket no further tag is possible, and the rest is plain text.
        if (end == std::string_view::npos) {
            current += text.substr(i);
            break;
        }
        std::string_view tag = text.substr(i + 1, end - i - 1);
        bool handled = false;
        if (!tag.empty() && tag[0] == '/') {
            const std::string_view name = tag.substr(1);
            if (name == "b") handled = close(TagKind::Bold);
            else if (name == "i") handled = close(TagKind::Italic);
            else if (name == "size") handled = close(TagKind::Size);
            else if (name == "color") handled = close(TagKind::Color);
            else if (name == "link" || name == "a") handled = close(TagKind::Link);
        } else if (tag == "b" || tag == "i") {
            flush();
            stack.push_back({tag == "b" ? TagKind::Bold : TagKind::Italic, style});
            (tag == "b" ? style.bold : style.italic) = true;
            handled = true;
        } else if (tag.starts_with("size=")) {
            std::string_view v = trimQuotes(tag.substr(5));
            float n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The number must fill the whole value: "20px" stops early and the tag stays visible,
            // as it does for sizes of 0 or 1000.
            if (ec == std::errc() && p == v.data() + v.size() && n > 0 && n < 1000) {
                flush();
                stack.push_back({TagKind::Size, style});
                style.size = n;
                handled = true;
            }
        } else if (tag.starts_with("color=")) {
            if (auto c = Color::Parse(trimQuotes(tag.substr(6)))) {
                flush();
                stack.push_back({TagKind::Color, style});
                // Uses the base alpha, not the current style's, so nested colours do not fade each
                // other: an opaque tag colour on a base alpha of 0.5 gets 0.5.
                style.color = Color(c->r, c->g, c->b, c->a * base.color.a);
                handled = true;
            }
        } else if (tag.starts_with("link=") || tag.starts_with("a href=")) {
            std::string_view v = trimQuotes(tag.substr(tag[0] == 'l' ? 5 : 7));
            if (!v.empty()) {
                flush();
                stack.push_back({TagKind::Link, style});
                // Taken before the name is appended, so the first link is 0. A repeated name gets
                // an entry of its own.
                style.link = static_cast<int>(out.links.size());
                out.links.emplace_back(v);
                handled = true;
            }
        }
        if (handled) {
            i = end + 1;
        } else {
            // Only the bracket is consumed, so a real tag further on is still found: in "1 < 2
            // <b>x</b>" the first try reads " 2 <b" and fails, and the scan then reaches <b>.
            current += '<';
            ++i;
        }
    }
    // Text after the last tag is still waiting here; a tag left open holds to the end.
    flush();
    return out;
}

}  // namespace hm
