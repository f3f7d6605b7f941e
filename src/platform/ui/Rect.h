/*
 * A plain value type for layout and hit tests that stores one corner and a size and derives the
 * other edges on request.
 */
#pragma once
// An axis-aligned rectangle (x, y its lower-left corner).
#include "platform/scene/Transform.h"

namespace hm {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // Corners passed in the wrong order give negative sizes.
    static Rect MinMax(const Vec2& mn, const Vec2& mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // All four edges count as inside, so a point on a shared edge lies in both neighbours.
    bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace hm
