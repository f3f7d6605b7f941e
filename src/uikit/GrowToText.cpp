#include "uikit/GrowToText.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hm {

void GrowToText::fit() {
    Text* t = label.get();
    RectTransform* box = RectTransform::Of(gameObject());
    RectTransform* rt = t ? RectTransform::Of(t->gameObject()) : nullptr;
    if (!t || !box || !rt) return;
    const float want = std::ceil(t->preferredHeight(rt->size().x)) + 2.0f;
    if (std::fabs(rt->sizeDelta().y - want) > 0.5f) rt->setSizeDelta({rt->sizeDelta().x, want});
    const float height = std::max(minHeight, want + extra);
    if (std::fabs(box->sizeDelta().y - height) > 0.5f) box->setSizeDelta({box->sizeDelta().x, height});
}

void StackDown::LateUpdate() {
    float y = top;
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        RectTransform* rt = RectTransform::Of(child);
        if (!rt) continue;
        // Top-pivoted children: their anchored y is their top.
        const Vec2 at = rt->anchoredPosition();
        if (std::fabs(at.y - y) > 0.5f) rt->setAnchoredPosition({at.x, y});
        y -= rt->size().y + spacing;
    }
}

}  // namespace hm
