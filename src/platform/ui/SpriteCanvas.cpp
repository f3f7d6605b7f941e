/*
 * Paints shapes into a float colour buffer by asking a distance function about each pixel centre
 * and turning the answer into coverage. The fills go through blend, so later shapes lie over
 * earlier ones, and Erase lowers alpha. ToTexture copies the result out at once, while Drawn hands
 * over a closure that creates the canvas, paints and copies when it is run.
 */
#include "platform/ui/SpriteCanvas.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace hm {

namespace sdf {

float Circle(const Vec2& p, const Vec2& c, float r) { return glm::length(p - c) - r; }

float Box(const Vec2& p, const Vec2& c, const Vec2& half, float radius) {
    // The box is shrunk by the radius and grown back at the end, so `half` includes the rounding.
    // With half 10, radius 4 and a point 12 right of the centre, q is (6, -6) and the distance 6 -
    // 4 = 2.
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(const Vec2& p, const Vec2& a, const Vec2& b, float hw) {
    const Vec2 pa = p - a, ba = b - a;
    // Clamping to the ends gives the round caps. The small floor avoids dividing by zero when a
    // equals b, which leaves a circle.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-8f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - hw;
}

float Polygon(const Vec2& p, const std::vector<Vec2>& v) {
    const size_t n = v.size();
    // Too few points count as far outside, so nothing is drawn.
    if (n < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-8f), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips at each edge crossed by a level ray from p: an odd count means inside.
        // The winding direction of the points therefore does not matter.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Squared distances are compared in the loop, so one root is enough.
    return s * std::sqrt(d);
}

std::vector<Vec2> StarPoints(const Vec2& c, float outer, float inner, int n, float rot) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n * 2; ++i) {
        // Points alternate between the radii, 180/n degrees apart: 36 for five points. The first
        // outer point lies at `rot`.
        const float a = glm::radians(rot) + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        const float r = (i % 2 == 0) ? outer : inner;
        pts.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return pts;
}

float Ring(const Vec2& p, const Vec2& c, float r, float hw) { return std::fabs(glm::length(p - c) - r) - hw; }

}  // namespace sdf

SpriteCanvas::SpriteCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Color(1, 1, 1, 0)) {}

void SpriteCanvas::blend(int x, int y, const Color& src, float coverage) {
    const float a = src.a * coverage;
    if (a <= 0.0f) return;
    Color& d = px_[static_cast<size_t>(y * w_ + x)];
    const float outA = a + d.a * (1.0f - a);
    if (outA <= 1e-6f) return;
    // Colours are stored unmultiplied, so each is weighted by its alpha and divided by the result.
    // Half-covered white over opaque black gives 0.5 at alpha 1; over an empty pixel it stays
    // white at alpha 0.5.
    d.r = (src.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (src.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (src.b * a + d.b * d.a * (1.0f - a)) / outA;
    d.a = outA;
}

void SpriteCanvas::Fill(const Sdf& shape, const Color& c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // An edge through the pixel centre (d = 0) covers half; half a pixel inside covers it
            // fully.
            blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void SpriteCanvas::FillGradient(const Sdf& shape, const Color& top, const Color& bottom) {
    for (int y = 0; y < h_; ++y) {
        // The gradient spans the canvas height, not the shape's, so a small shape shows only part
        // of it.
        const Color c = Color::Lerp(bottom, top, (static_cast<float>(y) + 0.5f) / static_cast<float>(h_));
        for (int x = 0; x < w_; ++x) {
            const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

void SpriteCanvas::FillSoft(const Sdf& shape, const Color& c, float blur) {
    blur = std::max(blur, 1.0f);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // The ramp is centred on the edge: with blur 8 it runs from 4 pixels inside to 4
            // outside. The next line eases both ends.
            float t = std::clamp(0.5f - d / blur, 0.0f, 1.0f);
            t = t * t * (3.0f - 2.0f * t);
            blend(x, y, c, t);
        }
}

void SpriteCanvas::Erase(const Sdf& shape) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            px_[static_cast<size_t>(y * w_ + x)].a *= 1.0f - std::clamp(0.5f - d, 0.0f, 1.0f);
        }
}

void SpriteCanvas::writeTo(Texture2D& t) const {
    // Transparent pixels take the colour of their drawn neighbours, so filtering at the edges
    // does not pull in a dark fringe.
    std::vector<Color> px = px_;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Color> next = px;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Color& d = next[static_cast<size_t>(y * w_ + x)];
                if (d.a > 0.02f) continue;
                float r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
                        const Color& s = px[static_cast<size_t>(sy * w_ + sx)];
                        if (s.a <= 0.02f) continue;
                        r += s.r;
                        g += s.g;
                        b += s.b;
                        n += 1;
                    }
                // Alpha is kept, so the outline does not change.
                if (n > 0) d = Color(r / n, g / n, b / n, d.a);
            }
        px.swap(next);
    }
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) t.SetPixel(x, y, px[static_cast<size_t>(y * w_ + x)]);
}

void SpriteCanvas::dress(Texture2D& t, const std::string& name) {
    t.name = name;
    // Clamping keeps filtering at the border from mixing in the opposite edge.
    t.wrapMode = WrapMode::Clamp;
    t.filterMode = FilterMode::Bilinear;
}

TexturePtr SpriteCanvas::ToTexture(const std::string& name) const {
    auto t = std::make_shared<Texture2D>(w_, h_, TextureFormat::RGBA8, false);
    writeTo(*t);
    dress(*t, name);
    return t;
}

TexturePtr SpriteCanvas::Drawn(int width, int height, const std::string& name, std::function<void(SpriteCanvas&)> draw) {
    // The closure holds its own copies of the size and painter because it can run after this call
    // returns. Whatever `draw` refers to must live as long.
    auto t = Texture2D::Deferred(width, height, TextureFormat::RGBA8, false, [width, height, draw = std::move(draw)](Texture2D& out) {
        SpriteCanvas c(width, height);
        draw(c);
        c.writeTo(out);
    }, name);
    dress(*t, name);
    return t;
}

}  // namespace hm
