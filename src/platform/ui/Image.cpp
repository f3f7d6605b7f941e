/*
 * Turns the image's rectangle into textured quads or a fan on the draw list. Populate first
 * settles the colour, sprite and texture coordinates, then may shrink the rectangle to the
 * sprite's aspect, and finally takes one branch by type. A sliced image without a sprite or
 * borders falls through to the plain quad at the end.
 */
#include "platform/ui/Image.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/ui/UiDrawList.h"

namespace hm {

void Image::Populate(UiDrawContext& ctx) const {
    Rect r = rect();
    if (r.width <= 0 || r.height <= 0) return;
    const Color c = drawColor(ctx);
    if (c.a <= 0.0f) return;
    const Sprite* s = activeSprite();
    const Texture2D* tex = s ? s->texture.get() : nullptr;
    const Vec2 uv0 = s ? s->uvMin() : Vec2(0.0f), uv1 = s ? s->uvMax() : Vec2(1.0f);

    // Shrinks one side about the centre: a square sprite in a 200x100 rectangle gets width 100,
    // with 50 units free on each side.
    if (preserveAspect && s && s->rect.width > 0 && s->rect.height > 0) {
        const float aspect = s->rect.width / s->rect.height;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r = Rect(r.center().x - w * 0.5f, r.y, w, r.height);
        } else {
            const float h = r.width / aspect;
            r = Rect(r.x, r.center().y - h * 0.5f, r.width, h);
        }
    }

    if (type == ImageType::Sliced && s && s->border != Vec4(0.0f)) {
        // Border widths in local units, shrunk together when the rectangle is too small.
        const float unit = (100.0f / s->pixelsPerUnit) / std::max(pixelsPerUnitMultiplier, 1e-3f);
        // Borders are ordered left, bottom, right, top. At 100 pixels per unit and a multiplier of
        // 1, a border pixel is one local unit; a multiplier of 2 halves it.
        Vec4 b = s->border * unit;
        // Left and right borders of 30 each in a width of 40 are scaled by 40/60 to 20 each, so
        // they meet instead of crossing.
        const float sx = (b.x + b.z) > r.width ? r.width / (b.x + b.z) : 1.0f;
        const float sy = (b.y + b.w) > r.height ? r.height / (b.y + b.w) : 1.0f;
        b.x *= sx;
        b.z *= sx;
        b.y *= sy;
        b.w *= sy;
        const Vec2 texSize = s->texture ? Vec2(static_cast<float>(s->texture->width()), static_cast<float>(s->texture->height()))
                                        : Vec2(1.0f);
        // Taken from the unshrunk border, so a border that had to shrink shows its whole artwork
        // squeezed, not cropped.
        const Vec4 ub(s->border.x / texSize.x, s->border.y / texSize.y, s->border.z / texSize.x, s->border.w / texSize.y);
        const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
        const float us[4] = {uv0.x, uv0.x + ub.x, uv1.x - ub.z, uv1.x};
        const float vs[4] = {uv0.y, uv0.y + ub.y, uv1.y - ub.w, uv1.y};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // A zero border or a used-up middle leaves a column or row without area.
                if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) continue;
                ctx.list->LocalQuad(ctx.matrix, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                                    c, tex);
            }
        return;
    }

    if (type == ImageType::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (fillMethod == FillMethod::Radial360) {
            // Sweep from the top, around the centre.
            const int segments = std::max(2, static_cast<int>(std::ceil(64.0f * f)));
            std::vector<Vec2> rim, rimUv;
            const Vec2 ctr = r.center();
            // The end is inclusive, so n segments get n + 1 rim points. With f = 0.25 there are 16
            // segments, and a clockwise sweep ends at the middle of the right edge.
            for (int i = 0; i <= segments; ++i) {
                const float t = f * static_cast<float>(i) / static_cast<float>(segments);
                const float a = glm::half_pi<float>() + (fillClockwise ? -1.0f : 1.0f) * t * glm::two_pi<float>();
                // Project the direction onto the rectangle's edge so corners fill too.
                Vec2 d(std::cos(a), std::sin(a));
                // The larger component becomes 1, so the 45-degree direction (0.707, 0.707)
                // becomes (1, 1), the corner. Cosine and sine are never both zero, so the divisor
                // is not either.
                const float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
                d *= k;
                const Vec2 p = ctr + d * (r.size() * 0.5f);
                rim.push_back(p);
                rimUv.push_back(uv0 + (uv1 - uv0) * ((p - r.min()) / r.size()));
            }
            ctx.list->LocalFan(ctx.matrix, ctr, (uv0 + uv1) * 0.5f, rim, rimUv, c, tex);
            return;
        }
        // Position and texture are cut by the same fraction, so the sprite is cropped, not
        // squashed: 0.25 of a width of 200 from the left shows 50 units and the sprite's left
        // quarter.
        Vec2 mn = r.min(), mx = r.max(), t0 = uv0, t1 = uv1;
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 0) {
                mx.x = mn.x + r.width * f;
                t1.x = t0.x + (uv1.x - uv0.x) * f;
            } else {
                mn.x = mx.x - r.width * f;
                t0.x = t1.x - (uv1.x - uv0.x) * f;
            }
        } else {
            if (fillOrigin == 0) {
                mx.y = mn.y + r.height * f;
                t1.y = t0.y + (uv1.y - uv0.y) * f;
            } else {
                mn.y = mx.y - r.height * f;
                t0.y = t1.y - (uv1.y - uv0.y) * f;
            }
        }
        ctx.list->LocalQuad(ctx.matrix, mn, mx, t0, t1, c, tex);
        return;
    }
    ctx.list->LocalQuad(ctx.matrix, r.min(), r.max(), uv0, uv1, c, tex);
}

}  // namespace hm
