#pragma once
// Small builders for the game's interface, so every screen shares one look: rounded panels,
// pill labels, chunky touch-sized buttons, one palette.
#include <string>

#include "platform/base/Color.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hm::content::ui {

namespace palette {
inline const Color ink = Color::Hex(0x27323a);
inline const Color paper = Color::Hex(0xfff8ea);
inline const Color panel = Color::Hex(0x2f3b45, 0.92f);
inline const Color panelLight = Color::Hex(0xfdf3dc);
inline const Color green = Color::Hex(0x4caf50);
inline const Color greenDark = Color::Hex(0x2e7d32);
inline const Color orange = Color::Hex(0xf59e0b);
inline const Color red = Color::Hex(0xe0483e);
inline const Color blue = Color::Hex(0x2f80d1);
inline const Color gold = Color::Hex(0xffc83d);
inline const Color shade = Color(0.0f, 0.0f, 0.0f, 0.55f);
}  // namespace palette

// Sizes for a thumb and an eye on a phone. A unit of the 1280x720 layout is about 0.093 mm
// on a 6.5-inch 20:9 screen: a thumb's 9 mm is 97 units.
inline constexpr float kTarget = 104.0f;   // the least side of anything that takes a tap
inline constexpr float kGap = 20.0f;       // between two things that take taps
inline constexpr float kReadSize = 37.0f;  // running text: caps 27 units high (DejaVu's are 0.73 em)
inline constexpr float kLabelSize = 26.0f; // the least size of a caption, a number or a badge

// Anchors (fractions of the parent).
inline constexpr Vec2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1}, Left{0, 0.5f}, Center{0.5f, 0.5f},
    Right{1, 0.5f}, BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};

SceneObject* MakeCanvas(Scene& s, const std::string& name, int sortingOrder);
// An empty rectangle anchored at `anchor`, its pivot on the same point unless given.
SceneObject* MakeRect(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
SceneObject* MakeRect(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                      Vec2 pivot);
// Fills the parent.
SceneObject* MakeFill(Scene& s, Transform* parent, const std::string& name);
Image* MakeImage(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                 const std::string& sprite, const Color& color);
Image* MakePanel(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                 const Color& color = palette::panel);
Text* MakeLabel(Scene& s, Transform* parent, const std::string& name, const std::string& text, float size,
                const Color& color, Vec2 anchor, Vec2 offset, Vec2 rectSize,
                TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
// A rounded button with a label (and an icon sprite left of it when given).
Button* MakeButton(Scene& s, Transform* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 offset, Vec2 size, const Color& color, const std::string& icon = "");
// A square icon button (kTarget by default) with its caption under the icon.
Button* MakeIconButton(Scene& s, Transform* parent, const std::string& name, const std::string& icon,
                       const std::string& caption, Vec2 anchor, Vec2 offset, Vec2 size, const Color& color);

}  // namespace hm::content::ui
