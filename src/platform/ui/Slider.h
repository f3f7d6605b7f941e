#pragma once
// A slider: a value between minValue and maxValue (whole numbers if asked), shown by a fill
// rectangle and a handle whose anchors follow the value, and dragged by pointer. Setting the
// value clamps it and fires onValueChanged when it changes.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace hm {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    HM_COMPONENT(Slider, Selectable)
public:
    Slider() { pressedScale = 1.0f; }

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return clampValue(value_); }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    // Moves the fill and handle anchors to the value.
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void DumpFields(nlohmann::json& out) const override;

private:
    float clampValue(float v) const;
    void setFromPointer(const Vec2& screen);
    float value_ = 0.0f;
};

}  // namespace hm
