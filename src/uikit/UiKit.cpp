/*
 * Builds interface widgets as scene objects: a RectTransform goes on first, then the drawing or
 * input components, and the caller gets back a raw pointer to adjust further. MakeCanvas starts a
 * tree with no parent, and the other builders hang objects under the Transform they are given.
 * Images, labels and both kinds of button take their placement from MakeRect, while MakePanel
 * restyles what MakeImage returns. Nothing is kept here between calls.
 */
#include "uikit/UiKit.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Sprites.h"

namespace hm::content::ui {

SceneObject* MakeCanvas(Scene& s, const std::string& name, int sortingOrder) {
    SceneObject* o = s.CreateObject(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    // Every screen is laid out for 1280x720 and shown whole from 4:3 to 21:9.
    c->scaleMode = CanvasScaleMode::Expand;
    return o;
}

SceneObject* MakeRect(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                      Vec2 pivot) {
    SceneObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->AnchorAt(anchor, offset, size, pivot);
    return o;
}

// Passing the anchor as pivot makes offsets count from the matching edge or corner: with TopRight,
// an offset of {-20, -20} sets the rectangle's own top right corner 20 units in from the parent's.
SceneObject* MakeRect(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    return MakeRect(s, parent, name, anchor, offset, size, anchor);
}

SceneObject* MakeFill(Scene& s, Transform* parent, const std::string& name) {
    SceneObject* o = s.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

// The image's raycastTarget is left as the component sets it, so a caller laying a picture over a
// button has to switch it off, as the button builders do for their icons.
Image* MakeImage(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                 const std::string& sprite, const Color& color) {
    SceneObject* o = MakeRect(s, parent, name, anchor, offset, size);
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprites::Get(sprite);
    img->color = color;
    return img;
}

Image* MakePanel(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                 const Color& color) {
    Image* img = MakeImage(s, parent, name, anchor, offset, size, "panel", color);
    // Sliced drawing keeps the sprite's rounded corners at their own size while the middle
    // stretches to fit.
    img->type = ImageType::Sliced;
    return img;
}

Text* MakeLabel(Scene& s, Transform* parent, const std::string& name, const std::string& text, float size,
                const Color& color, Vec2 anchor, Vec2 offset, Vec2 rectSize, TextAnchor align, bool bold) {
    SceneObject* o = MakeRect(s, parent, name, anchor, offset, rectSize);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    // Text sits on top of buttons, so it must let taps through to what lies beneath.
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(Scene& s, Transform* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 offset, Vec2 size, const Color& color, const std::string& icon) {
    SceneObject* o = MakeRect(s, parent, name, anchor, offset, size);
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprites::Get("button");
    img->type = ImageType::Sliced;
    img->color = color;
    auto* b = o->AddComponent<Button>();
    const float iconSize = size.y * 0.55f;
    // Stays 0 without an icon, which leaves the label centred on the whole button.
    float textLeft = 0.0f;
    if (!icon.empty()) {
        Image* ic = MakeImage(s, &o->transform(), "Icon", Left, {size.y * 0.32f, 0}, {iconSize, iconSize}, icon,
                              palette::paper);
        ic->raycastTarget = false;
        ic->gameObject().GetComponent<RectTransform>()->setPivot({0.0f, 0.5f});
        textLeft = size.y * 0.32f + iconSize;
    }
    // The label is centred in what the icon leaves free, 8 units in from either end. At 300x104
    // the icon ends at 33.28 + 57.2 = 90.48, so the label is 193.52 wide and its centre moves
    // right by 45.24. The button must be wider than textLeft + 16, or no width remains for text.
    Text* t = MakeLabel(s, &o->transform(), "Label", label, std::min(34.0f, size.y * 0.42f), palette::paper, Center,
                        {textLeft * 0.5f, 0}, {size.x - textLeft - 16.0f, size.y}, TextAnchor::MiddleCenter, true);
    t->shadow = true;
    // A long label shrinks to fit down to the caption size, then takes a second line.
    t->wrap = true;
    t->bestFit = true;
    t->bestFitMinSize = kLabelSize;
    return b;
}

Button* MakeIconButton(Scene& s, Transform* parent, const std::string& name, const std::string& icon,
                       const std::string& caption, Vec2 anchor, Vec2 offset, Vec2 size, const Color& color) {
    SceneObject* o = MakeRect(s, parent, name, anchor, offset, size);
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprites::Get("button");
    img->type = ImageType::Sliced;
    img->color = color;
    auto* b = o->AddComponent<Button>();
    // The shorter side sets the icon's size, so it stays square and fits a button of any shape. At
    // 104x104 it is 47.84 across and ends 58.24 below the top; the caption's box starts at 63.96.
    const float iconSize = std::min(size.x, size.y) * 0.46f;
    Image* ic = MakeImage(s, &o->transform(), "Icon", Top, {0, -size.y * 0.1f}, {iconSize, iconSize}, icon, palette::paper);
    ic->raycastTarget = false;
    Text* t = MakeLabel(s, &o->transform(), "Label", caption, kLabelSize, palette::paper, Bottom, {0, size.y * 0.06f},
                        {size.x - 8.0f, kLabelSize * 1.3f}, TextAnchor::MiddleCenter, true);
    t->gameObject().GetComponent<RectTransform>()->setPivot({0.5f, 0});
    t->shadow = true;
    // The caption's box is only 1.3 times the font size high, room for a single line.
    t->wrap = false;
    return b;
}

}  // namespace hm::content::ui
