/*
 * A plain value type: operations return a new Color and leave their operands alone. Channels are
 * not clamped when built, added or multiplied, so they may pass 1 or fall below 0; packed() limits
 * them when bytes are wanted. Bytes are only divided by 255, with no gamma conversion.
 */
#pragma once
// Linear RGBA colour with float channels, as materials, lights and widgets take it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/Math.h"

namespace hm {

struct Color {
    // The default is opaque white, which leaves the other colour unchanged in a product.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // 0xRRGGBB or 0xRRGGBBAA-style bytes.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        // 255 maps to exactly 1, and packed() rounds each channel back to the byte it came from.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Bits above the lowest 24 are ignored; alpha comes only from the second argument. 0xffa500
    // gives red 1, green 165/255 and blue 0.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
    }
    // "#rgb", "#rrggbb", "#rrggbbaa" or a few names ("red", "white", ...); empty on anything else.
    static std::optional<Color> Parse(std::string_view text);

    // Componentwise, with t clamped to [0, 1].
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Vec4 vec4() const { return {r, g, b, a}; }
    Vec3 rgb() const { return {r, g, b}; }
    std::uint32_t packed() const;  // RGBA8, r in the lowest byte

    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Alpha is scaled too: white() * 0.5f is half transparent. Use withAlpha afterwards to dim a
    // colour and keep it opaque.
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    // Compares floats exactly, so a colour that went through bytes may differ: 0.5 comes back as
    // 128/255.
    friend constexpr bool operator==(const Color& x, const Color& y) = default;
};

}  // namespace hm
