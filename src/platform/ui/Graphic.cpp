/*
 * Supplies what widgets share: the rectangle in local units, the tinted draw colour and a
 * rectangular hit test that subclasses can replace.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace hm {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Rect Graphic::rect() const {
    RectTransform* rt = rectTransform();
    // Without a RectTransform the rectangle has zero size.
    return rt ? rt->rect() : Rect{};
}

Color Graphic::drawColor(const UiDrawContext& ctx) const {
    Color c = color * stateTint_;
    c.a *= ctx.alpha;
    return c;
}

bool Graphic::RaycastLocal(const Vec2& local) const { return rect().Contains(local); }

}  // namespace hm
