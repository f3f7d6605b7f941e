#pragma once
// Boxes that grow with their text instead of shrinking it: a label at the player's text size
// that needs more lines gets them, and the box around it (a banner, a card) grows to hold them.
#include <string>
#include <vector>

#include "platform/base/Math.h"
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

// A dialog's card (centred in its parent, as a menu dialog's is) whose labels stack down from
// `top`, `gap` apart, each as tall as its text takes at its width, over `bottom` units kept for
// the card's buttons. The card is as wide as its parent allows (less `side` each side) between
// `minWidth` and `maxWidth`, its labels `pad` in from its sides; its height follows the labels,
// within its parent less `margin` at each edge and `over` above the card (the title ribbon),
// and it moves up from `shift` as far as a taller card needs. With too little room for the
// player's text size, the labels shrink back together toward their own size (as a label does
// in a box too small for it); with too little even for that, the first label gives way (give it
// bestFit) and the others keep theirs. Labels are anchored and pivoted at their top-left.
class CardFit : public Behaviour {
    HM_COMPONENT(CardFit, Behaviour)
public:
    std::vector<Ref<Text>> labels;  // top down
    float minWidth = 0.0f, maxWidth = 0.0f;
    float side = 20.0f;
    float pad = 40.0f;
    float top = 76.0f;
    float gap = 12.0f;
    float bottom = 140.0f;
    float over = 34.0f;
    float margin = 8.0f;
    float shift = -40.0f;

    void LateUpdate() override { fit(); }
    void OnEnable() override { fit(); }
    void fit();
    // The text scale the labels were measured at last (the player's, or less where room ran out).
    float scale() const { return scale_; }

private:
    std::vector<std::string> texts_;
    Vec2 room_{-1.0f};
    float textScale_ = -1.0f;
    float scale_ = 1.0f;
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

// Lays the shown ones of `items` out in a row centred on this object, `pitch` apart centre
// to centre, each keeping its own y: a row missing one (the last level has no Next) stays
// centred instead of leaving a gap at one end.
class RowOfShown : public Behaviour {
    HM_COMPONENT(RowOfShown, Behaviour)
public:
    std::vector<Ref<SceneObject>> items;
    float pitch = 300.0f;

    void LateUpdate() override { fit(); }
    void OnEnable() override { fit(); }
    void fit();
};

}  // namespace hm
