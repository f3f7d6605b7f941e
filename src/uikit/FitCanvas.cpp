/*
 * Picks, every frame, whether the canvas scales by height or by width, from the screen's shape.
 */
#include "uikit/FitCanvas.h"

#include "platform/engine/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace hm {

float FitCanvas::MatchFor(float width, float height) {
    // A screen without a size gets an even match, which also avoids dividing by zero.
    if (width <= 0 || height <= 0) return 0.5f;
    return width / height >= Canvas::kReferenceWidth / Canvas::kReferenceHeight ? 1.0f : 0.0f;
}

void FitCanvas::fit() {
    if (Canvas* c = gameObject().GetComponent<Canvas>())
        c->matchWidthOrHeight = MatchFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

}  // namespace hm
