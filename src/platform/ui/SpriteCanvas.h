#pragma once
// A small raster canvas for drawing interface pictures in code: shapes given as signed
// distance functions (negative inside, in pixels), filled with one pixel of anti-aliasing and
// composited over what is there. Coordinates: pixels, origin at the bottom-left corner.
#include <functional>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Texture.h"

namespace hm {

using Sdf = std::function<float(const Vec2&)>;

namespace sdf {
float Circle(const Vec2& p, const Vec2& c, float r);
float Box(const Vec2& p, const Vec2& c, const Vec2& half, float radius = 0.0f);
// A thick line from a to b with round ends.
float Segment(const Vec2& p, const Vec2& a, const Vec2& b, float halfWidth);
// A convex or concave polygon (points in order).
float Polygon(const Vec2& p, const std::vector<Vec2>& pts);
// Star with n points.
std::vector<Vec2> StarPoints(const Vec2& c, float outer, float inner, int n, float rotationDegrees = 90.0f);
float Ring(const Vec2& p, const Vec2& c, float r, float halfWidth);
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
}  // namespace sdf

class SpriteCanvas {
public:
    SpriteCanvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    Vec2 center() const { return {static_cast<float>(w_) * 0.5f, static_cast<float>(h_) * 0.5f}; }

    void Fill(const Sdf& shape, const Color& c);
    // A vertical gradient from `bottom` to `top` inside the shape.
    void FillGradient(const Sdf& shape, const Color& top, const Color& bottom);
    // A soft edge `blur` pixels wide (drop shadows, glows).
    void FillSoft(const Sdf& shape, const Color& c, float blur);
    // Cuts the shape out of what is drawn.
    void Erase(const Sdf& shape);

    TexturePtr ToTexture(const std::string& name) const;
    // A texture of a canvas `draw` paints when its pixels are first wanted (shown or read),
    // the same pixels ToTexture would give.
    static TexturePtr Drawn(int width, int height, const std::string& name, std::function<void(SpriteCanvas&)> draw);

private:
    void writeTo(Texture2D& t) const;
    static void dress(Texture2D& t, const std::string& name);
    void blend(int x, int y, const Color& src, float coverage);
    int w_, h_;
    std::vector<Color> px_;  // straight alpha
};

}  // namespace hm
