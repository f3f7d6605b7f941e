/*
 * Fits a root canvas to its part of the screen: the chosen area gives a pixel rectangle, the scale
 * mode gives pixels per unit, and their quotient is the canvas size. Layout writes all three into
 * the transform, while enabling and disabling keep the scene's canvas registry up to date.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UiTree.h"

namespace hm {

float Canvas::ScaleFor(const Vec2& screen, const Vec2& ref, float match) {
    if (ref.x <= 0 || ref.y <= 0) return 1.0f;
    // Blend in log space so a screen twice as wide and half as tall stays at 1.
    const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // On a 2560x720 screen with a 1280x720 reference, lw is 1 and lh is 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Rect Canvas::screenRect() const {
    if (area == CanvasArea::WholeScreen)
        return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return SafeArea::ScreenRect(area == CanvasArea::Safe);
}

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(constantScale, 1e-3f);
    const Rect r = screenRect();
    // The smaller ratio wins so that both sides fit: 800x600 against 1280x720 gives min(0.625,
    // 0.833), and size() becomes 1280x960. The floor keeps size() from dividing by zero.
    if (scaleMode == CanvasScaleMode::Expand && referenceResolution.x > 0 && referenceResolution.y > 0)
        return std::max(std::min(r.width / referenceResolution.x, r.height / referenceResolution.y), 1e-3f);
    return ScaleFor(Vec2(r.width, r.height), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    const Rect r = screenRect();
    return Vec2(r.width, r.height) / s;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Layout() {
    if (!isRootCanvas()) return;
    RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    const float s = scaleFactor();
    const Vec2 sz = size();
    rt->setAnchors(Vec2(0.5f), Vec2(0.5f));
    rt->setPivot(Vec2(0.5f));
    rt->setSizeDelta(sz);
    Transform& t = transform();
    const Rect area = screenRect();
    // Anchors and pivot are centred, so the position is the middle of the area, not its corner.
    const Vec3 pos(area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.0f);
    // Each value is set only when it differs, so repeating the layout on an unchanged screen
    // leaves these three alone.
    if (t.localPosition() != pos) t.setLocalPosition(pos);
    if (t.localScale() != Vec3(s, s, 1.0f)) t.setLocalScale(Vec3(s, s, 1.0f));
    if (t.localRotation() != Quat(1, 0, 0, 0)) t.setLocalRotation(Quat(1, 0, 0, 0));
}

void Canvas::OnEnable() { scene().system<CanvasRegistry>().Add(this); }

void Canvas::OnDisable() {
    if (auto* r = scene().findSystem<CanvasRegistry>()) r->Remove(this);
}

}  // namespace hm
