#pragma once
// The root of a user interface drawn over the screen. It scales a layout made for a 1280x720
// reference screen to the real one (blending the width and height ratios by
// matchWidthOrHeight) and places its rectangle over the whole screen. Canvases draw in
// increasing sortingOrder, the later ones on top; inside a canvas, children draw over parents
// and later siblings over earlier ones.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace hm {

// Expand: the whole reference layout always fits, whatever the aspect ratio; the screen's
// longer side gets the extra room (a 4:3 screen is 1280x960 reference units, 21:9 is 1680x720).
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

// How much of the screen a canvas may use (SafeArea.h): the safe area below the ad strip, the
// safe area with the strip (the ad's own canvases), or the whole screen.
enum class CanvasArea { Safe, SafeWithStrip, WholeScreen };

class Canvas : public Behaviour {
    HM_COMPONENT(Canvas, Behaviour)
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
    float constantScale = 1.0f;       // ConstantPixelSize
    CanvasArea area = CanvasArea::Safe;

    // The screen rectangle the canvas lies on, in pixels (bottom-left origin).
    Rect screenRect() const;

    // Screen pixels per canvas unit at the current screen size.
    float scaleFactor() const;
    // The canvas rectangle in canvas units.
    Vec2 size() const;
    // Only a canvas without a canvas above it drives its transform.
    bool isRootCanvas() const;
    // Places and scales the root transform over the screen (and adds a RectTransform if missing).
    void Layout();

    static float ScaleFor(const Vec2& screen, const Vec2& reference, float match);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hm
