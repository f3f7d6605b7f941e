#pragma once
// A picture for images: a region of a texture, with an optional nine-slice border (the edges
// that keep their size when the image is stretched, as for rounded panels).
#include <memory>
#include <string>

#include "platform/base/Texture.h"
#include "platform/ui/Rect.h"

namespace hm {

struct Sprite {
    std::string name;
    TexturePtr texture;
    Rect rect;             // pixels of the texture
    Vec4 border{0.0f};     // left, bottom, right, top, in pixels
    float pixelsPerUnit = 100.0f;  // 100: one texture pixel per canvas unit

    // The whole texture when `rect` is empty.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect = {}, Vec4 border = Vec4(0.0f),
                                          float pixelsPerUnit = 100.0f, std::string name = "sprite");
    Vec2 uvMin() const;
    Vec2 uvMax() const;
    // The size in canvas units at its natural scale.
    Vec2 naturalSize() const { return rect.size() * (100.0f / pixelsPerUnit); }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace hm
