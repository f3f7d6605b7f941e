/*
 * Builds sprites, filling in a missing region or scale, and converts the pixel region to texture
 * coordinates.
 */
#include "platform/ui/Sprite.h"

namespace hm {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vec4 border, float ppu, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size must be read before the texture is moved into the sprite below.
    if (texture && rect.width <= 0.0f)
        rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    s->texture = std::move(texture);
    s->rect = rect;
    s->border = border;
    s->pixelsPerUnit = ppu > 0.0f ? ppu : 100.0f;
    return s;
}

Vec2 Sprite::uvMin() const {
    if (!texture) return Vec2(0.0f);
    // In a texture 128 wide, a region from x 32 to 96 maps to 0.25 and 0.75.
    return rect.min() / Vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

Vec2 Sprite::uvMax() const {
    if (!texture) return Vec2(1.0f);
    return rect.max() / Vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

}  // namespace hm
