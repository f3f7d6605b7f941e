/*
 * Turns text into a Color and a Color into a 32-bit pixel. Parse reads text starting with '#' as
 * hex digits, and compares other text, lower-cased, with a table of names.
 */
#include "platform/base/Color.h"

#include <cctype>
#include <cmath>
#include <string>

namespace hm {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        std::string_view h = text.substr(1);
        // Checking every digit first keeps hexDigit's -1 out of the sums below.
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        auto byteAt = [&](size_t i) { return hexDigit(h[i]) * 16 + hexDigit(h[i + 1]); };
        // Multiplying by 17 doubles a digit: 8 becomes 136, which is 0x88, so "#f80" equals
        // "#ff8800".
        if (h.size() == 3)
            return Color(hexDigit(h[0]) * 17 / 255.0f, hexDigit(h[1]) * 17 / 255.0f, hexDigit(h[2]) * 17 / 255.0f);
        if (h.size() == 6) return FromBytes(byteAt(0), byteAt(2), byteAt(4));
        if (h.size() == 8) return FromBytes(byteAt(0), byteAt(2), byteAt(4), byteAt(6));
        return std::nullopt;
    }
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Named {
        const char* name;
        Color c;
    };
    // Some names differ from the constants in Color: "green" is 0x008000 here, darker than
    // Color::green(), and "yellow" is not Color::yellow().
    static const Named names[] = {
        {"white", white()},   {"black", black()},   {"red", Hex(0xff0000)},     {"green", Hex(0x008000)},
        {"lime", Hex(0x00ff00)}, {"blue", Hex(0x0000ff)}, {"yellow", Hex(0xffff00)}, {"orange", Hex(0xffa500)},
        {"grey", Hex(0x808080)}, {"gray", Hex(0x808080)}, {"cyan", Hex(0x00ffff)},  {"magenta", Hex(0xff00ff)},
        {"brown", Hex(0xa52a2a)}, {"purple", Hex(0x800080)}, {"clear", clear()},
    };
    for (auto& n : names)
        if (lower == n.name) return n.c;
    return std::nullopt;
}

// Clamping comes before rounding, so out-of-range channels cannot spill into neighbouring bytes.
// 0.5 becomes 128, and opaque red packs to 0xff0000ff.
std::uint32_t Color::packed() const {
    auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return q(r) | (q(g) << 8) | (q(b) << 16) | (q(a) << 24);
}

}  // namespace hm
