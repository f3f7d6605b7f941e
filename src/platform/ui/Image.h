#pragma once
// A picture widget: a sprite (white when none) tinted by its colour, drawn stretched, nine-sliced
// or partly filled (progress bars, radial timers).
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace hm {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    HM_COMPONENT(Image, Graphic)
public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Larger values make the slice borders smaller.
    float pixelsPerUnitMultiplier = 1.0f;

    // The sprite drawn now (a button may swap in its pressed or disabled sprite).
    const Sprite* activeSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite.get(); }
    void setOverrideSprite(SpritePtr s) { overrideSprite_ = std::move(s); }

    void Populate(UiDrawContext& ctx) const override;

private:
    SpritePtr overrideSprite_;
};

}  // namespace hm
