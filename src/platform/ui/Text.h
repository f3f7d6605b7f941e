#pragma once
// A text label in DejaVu Sans. With richText on, <b>, <i>, <size=N>, <color=...> tags style
// parts of it (see RichText.h). Optional shadow and outline help text read over busy
// backgrounds. The layout is kept until the text, style or rectangle changes.
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace hm {

class Text : public Graphic {
    HM_COMPONENT(Text, Graphic)
public:
    Text() { color = Color(0.2f, 0.2f, 0.2f, 1.0f); }

    std::string text;
    float fontSize = 28.0f;  // canvas units per em
    bool bold = false;
    bool italic = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;              // false: lines run past the rectangle
    bool truncateVertical = false; // drop lines below the rectangle
    float lineSpacing = 1.0f;
    // Shrinks the size (down to bestFitMinSize) until the text fits its rectangle.
    bool bestFit = false;
    float bestFitMinSize = 10.0f;
    // Draws only the first N characters of the laid-out text (-1: all); a typewriter reveal
    // changes this without touching `text`.
    int maxVisibleCharacters = -1;

    // The player's text size, a factor on every label's size (1 normal). A text made larger
    // than its rectangle holds shrinks back towards its own size, never below it, so a larger
    // setting never cuts off more than the normal one.
    static float textScale() { return textScale_; }
    static void SetTextScale(float k);

    bool shadow = false;
    Color shadowColor = Color(0, 0, 0, 0.5f);
    Vec2 shadowOffset{2.0f, -2.0f};
    bool outline = false;
    Color outlineColor = Color(0, 0, 0, 0.8f);
    float outlineWidth = 2.0f;

    // The laid-out text for the current rectangle (local units).
    const TextLayoutResult& layout() const;
    const RichText& parsed() const;
    // Width of the text on one line at the current size.
    float preferredWidth() const;
    // Height the text takes wrapped in `width` at its own size times the text scale: what a
    // box that grows to hold it must give it.
    float preferredHeight(float width) const { return preferredHeight(width, textScale_); }
    // The same at its own size times `scale`: what a box gives it that has room for less than
    // the player's size (the text shrinks back to fit, as far as its own size).
    float preferredHeight(float width, float scale) const;
    // The size used after best fit.
    float effectiveFontSize() const;

    void Populate(UiDrawContext& ctx) const override;
    void DumpFields(nlohmann::json& out) const override;

protected:
    // The link under a local point, -1 for none.
    int linkAt(const Vec2& local) const;

private:
    void refresh() const;
    struct Cache {
        std::string text;
        Rect rect;
        float size = -1, spacing = 0, scale = 1;
        bool bold = false, italic = false, rich = true, wrap = true, truncate = false, fit = false;
        Color color;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float effective = 0;
        RichText parsed;
        TextLayoutResult layout;
    };
    mutable Cache cache_;
    // The last height asked for: a box that grows with its text asks every frame.
    struct HeightCache {
        std::string text;
        float size = -1, width = 0, spacing = 0, height = 0;
        bool bold = false, italic = false, rich = true, wrap = true;
        Color color;
    };
    mutable HeightCache heightCache_;
    static inline float textScale_ = 1.0f;
};

}  // namespace hm
