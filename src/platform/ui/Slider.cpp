/*
 * Keeps one clamped number and mirrors it in the anchors of the fill and handle. Pointer input
 * travels from a screen position to a 0 to 1 fraction along the track, then through
 * setNormalizedValue to setValue, which stores, moves the visuals and last tells the listeners.
 */
#include "platform/ui/Slider.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace hm {

float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Comes before the clamp because NaN fails both comparisons and would pass through. Infinities
    // also end at the lower bound.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    // Read through value(), so the comparison uses the old number as the present limits allow it.
    const float before = value();
    value_ = clampValue(v);
    UpdateVisuals();
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = clampValue(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (std::fabs(maxValue - minValue) < 1e-9f) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

// A descending range works too: from 10 to 0, a fraction of 0.25 gives 7.5.
void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* f = fillRect.get()) {
        Vec2 mn(0.0f), mx(1.0f);
        // At n 0.25 a plain fill spans anchors 0 to 0.25, a reversed one 0.75 to 1.
        if (reversed) mn[axis] = 1.0f - n;
        else mx[axis] = n;
        // Layout is run only when an anchor really moves.
        if (f->anchorMin() != mn || f->anchorMax() != mx) {
            f->setAnchorMin(mn);
            f->setAnchorMax(mx);
            f->Layout();
        }
    }
    if (RectTransform* h = handleRect.get()) {
        Vec2 mn(0.0f), mx(1.0f);
        // Equal anchors pin the handle to one point along the axis, while it still spans the track
        // across it.
        mn[axis] = mx[axis] = reversed ? 1.0f - n : n;
        if (h->anchorMin() != mn || h->anchorMax() != mx) {
            h->setAnchorMin(mn);
            h->setAnchorMax(mx);
            h->Layout();
        }
    }
}

void Slider::setFromPointer(const Vec2& screen) {
    if (!IsInteractable()) return;
    // The track is the fill's parent (or the handle's, or the slider itself).
    RectTransform* track = nullptr;
    for (RectTransform* r : {fillRect.get(), handleRect.get()})
        if (r && r->transform().parent()) {
            track = RectTransform::Of(r->transform().parent()->gameObject());
            if (track) break;
        }
    if (!track) track = RectTransform::Of(gameObject());
    if (!track) return;
    Vec2 local;
    if (!track->ScreenToLocal(screen, local)) return;
    const Rect r = track->rect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float n = horizontal ? (local.x - r.xMin()) / std::max(r.width, 1e-3f) : (local.y - r.yMin()) / std::max(r.height, 1e-3f);
    // With xMin -100 and width 200, a local x of 50 gives 0.75, or 0.25 from right to left. Drags
    // past an end are clamped by setNormalizedValue.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.0f - n;
    setNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    setFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { setFromPointer(e.position); }

void Slider::DumpFields(nlohmann::json& out) const {
    Super::DumpFields(out);
    out["value"] = value();
}

}  // namespace hm
