#pragma once
// Base of the controls (Button, Slider): the interactable switch and the looks of the normal,
// highlighted, pressed and disabled states: a colour tint of the target graphic, or swapped
// sprites, and a slight shrink while pressed. The looks change on real time, so they respond
// while the game is paused.
#include "platform/base/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Sprite.h"

namespace hm {

class Graphic;

enum class SelectableTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
    Color pressedColor = Color(0.80f, 0.80f, 0.80f, 1.0f);
    Color disabledColor = Color(0.62f, 0.62f, 0.62f, 0.55f);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.08f;
};

class Selectable : public Behaviour, public PointerTarget {
    HM_COMPONENT_TYPE(Selectable, Behaviour)
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the graphic on the same object when unset
    SpritePtr highlightedSprite, pressedSprite, disabledSprite;
    float pressedScale = 0.94f;  // 1: no shrink

    // The own switch and every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && inside_; }
    bool isHighlighted() const { return inside_ && !pressed_; }
    // Shrink applied to this control and its children when drawn.
    float visualScale() const { return scale_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

protected:
    // Applies the state's look at once (no fade).
    void snapLook();

private:
    Color targetTint(bool interactable) const;
    void applyLook(float dt);

    bool pressed_ = false;
    bool inside_ = false;
    Color tint_ = Color::white();
    Color fadeFrom_ = Color::white(), fadeTo_ = Color::white();
    float fadeT_ = 1.0f;
    float scale_ = 1.0f;
};

}  // namespace hm
