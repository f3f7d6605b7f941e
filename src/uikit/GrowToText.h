#pragma once
// Boxes that grow with their text instead of shrinking it: a label at the player's text size
// that needs more lines gets them, and the box around it (a banner, a card) grows to hold them.
#include "platform/scene/Component.h"

namespace hm {

class Text;

// Sets the label's height to what its text takes at its width, and this object's height to
// that plus `extra` (padding, a hint line), never under `minHeight`. The label keeps its top.
class GrowToText : public Behaviour {
    HM_COMPONENT(GrowToText, Behaviour)
public:
    Ref<Text> label;
    float extra = 24.0f;
    float minHeight = 0.0f;

    void LateUpdate() override { fit(); }
    void OnEnable() override { fit(); }
    void fit();
};

// Stacks the shown children of this object down from its top, `spacing` apart, each keeping
// its own x (a slide-in moves that).
class StackDown : public Behaviour {
    HM_COMPONENT(StackDown, Behaviour)
public:
    float top = 0.0f;  // the first child's top, from this object's top (down is negative)
    float spacing = 16.0f;

    void LateUpdate() override;
};

}  // namespace hm
