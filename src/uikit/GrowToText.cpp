/*
 * Fits boxes and rows to their content by measuring first and then writing positions and sizes.
 * GrowToText and CardFit ask the text for its height at the label's width, so a width has to be
 * settled before a height is taken. StackDown and RowOfShown only move what is active, closing the
 * gaps hidden objects leave. Apart from CardFit, which skips unchanged input, they recompute each
 * frame and write only differences above half a unit.
 */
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
    // Rounded up with 2 units spare: a text needing 61.3 gets 64, and with the default `extra` of
    // 24 the box becomes 88.
    const float want = std::ceil(t->preferredHeight(rt->size().x)) + 2.0f;
    if (std::fabs(rt->sizeDelta().y - want) > 0.5f) rt->setSizeDelta({rt->sizeDelta().x, want});
    const float height = std::max(minHeight, want + extra);
    if (std::fabs(box->sizeDelta().y - height) > 0.5f) box->setSizeDelta({box->sizeDelta().x, height});
}

void CardFit::fit() {
    RectTransform* card = RectTransform::Of(gameObject());
    Transform* parent = transform().parent();
    RectTransform* area = parent ? RectTransform::Of(parent->gameObject()) : nullptr;
    if (!card || !area) return;
    std::vector<Text*> ts;
    std::vector<RectTransform*> rts;
    for (const Ref<Text>& r : labels) {
        Text* t = r.get();
        RectTransform* rt = t ? RectTransform::Of(t->gameObject()) : nullptr;
        // One label that cannot be resolved leaves the whole card as it was, and nothing is
        // remembered, so the next frame tries again.
        if (!rt) return;
        ts.push_back(t);
        rts.push_back(rt);
    }
    if (ts.empty()) return;
    // Laid out again only when a text, the text size or the room changes.
    const Vec2 room = area->size();
    std::vector<std::string> texts;
    for (Text* t : ts) texts.push_back(t->text);
    // Changing `pad`, `gap` or another layout field alone does not get past this test; the new
    // value waits for a change of text, scale or room.
    if (texts == texts_ && room == room_ && Text::textScale() == textScale_) return;
    texts_ = std::move(texts);
    room_ = room;
    textScale_ = Text::textScale();

    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // With maxWidth left at 0 the card is minWidth wide.
    const float width = std::clamp(room.x - 2.0f * side, minWidth, std::max(minWidth, maxWidth));
    card->setSizeDelta({width, card->sizeDelta().y});
    // Widths go first because the heights below are measured at them.
    for (RectTransform* rt : rts) {
        rt->setSizeDelta({width - 2.0f * pad, rt->sizeDelta().y});
        rt->setAnchoredPosition({pad, rt->anchoredPosition().y});
    }
    const float fixed = top + bottom + gap * static_cast<float>(ts.size() - 1);
    // With the defaults, three labels and a room 720 high, fixed is 76 + 140 + 24 = 240, leaving
    // 720 - 16 - 34 - 240 = 430.
    const float space = room.y - 2.0f * margin - over - fixed;  // for the labels
    auto heights = [&](float scale) {
        std::vector<float> h;
        for (size_t i = 0; i < ts.size(); ++i) h.push_back(std::ceil(ts[i]->preferredHeight(rts[i]->size().x, scale)) + 2.0f);
        return h;
    };
    auto total = [](const std::vector<float>& h) {
        float sum = 0.0f;
        for (float x : h) sum += x;
        return sum;
    };
    float scale = textScale_;
    std::vector<float> h = heights(scale);
    if (total(h) > space && scale > 1.0f) {
        // The largest scale down to the labels' own size whose lines fit.
        float lo = 1.0f, hi = scale;
        // Halving keeps lo at 1 or at a scale that was measured to fit; eight rounds narrow 1.0 to
        // 1.2 to under 0.001.
        for (int i = 0; i < 8; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (total(heights(mid)) <= space ? lo : hi) = mid;
        }
        scale = lo;
        h = heights(scale);
    }
    scale_ = scale;
    // Still too tall at their own size: the first label takes what the others leave.
    if (total(h) > space) h[0] = std::max(0.0f, space - (total(h) - h[0]));

    // Down is negative: after a first label 64 high at -76, the next starts at -76 - 64 - 12 =
    // -152.
    float y = -top;
    for (size_t i = 0; i < ts.size(); ++i) {
        RectTransform* rt = rts[i];
        rt->setAnchoredPosition({pad, y});
        rt->setSizeDelta({rt->sizeDelta().x, h[i]});
        y -= h[i] + gap;
    }
    const float height = total(h) + fixed;
    card->setSizeDelta({card->sizeDelta().x, height});
    // Its ribbon and its bottom edge stay on the parent, `margin` in.
    const float half = room.y * 0.5f;
    // In a room 720 high, a card of 660 may sit between -22 and -12, so it rises from -40 to -22.
    // At 670 both limits meet at -17.
    float at = std::min(shift, half - margin - over - height * 0.5f);
    at = std::max(at, -half + margin + height * 0.5f);
    card->setAnchoredPosition({card->anchoredPosition().x, at});
}

void StackDown::LateUpdate() {
    float y = top;
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.GetChild(i)->gameObject();
        // A hidden child takes neither height nor spacing, so those below it close up.
        if (!child.activeSelf()) continue;
        RectTransform* rt = RectTransform::Of(child);
        if (!rt) continue;
        // Top-pivoted children: their anchored y is their top.
        const Vec2 at = rt->anchoredPosition();
        if (std::fabs(at.y - y) > 0.5f) rt->setAnchoredPosition({at.x, y});
        y -= rt->size().y + spacing;
    }
}

void RowOfShown::fit() {
    int shown = 0;
    for (const auto& o : items) shown += o.get() && o.get()->activeSelf() ? 1 : 0;
    // Half the row's length to the left: at a pitch of 300, three items stand at -300, 0 and 300,
    // two at -150 and 150.
    float x = -0.5f * pitch * static_cast<float>(shown - 1);
    for (const auto& o : items) {
        SceneObject* item = o.get();
        RectTransform* rt = item && item->activeSelf() ? RectTransform::Of(*item) : nullptr;
        if (!rt) continue;
        const Vec2 at = rt->anchoredPosition();
        if (std::fabs(at.x - x) > 0.5f) rt->setAnchoredPosition({x, at.y});
        x += pitch;
    }
}

}  // namespace hm
