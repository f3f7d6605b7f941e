#pragma once
// Base of the visible widgets (Image, Text): a colour, whether pointers hit it, and how it
// turns itself into quads.
#include "platform/base/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace hm {

class RectTransform;
class UiDrawList;

struct UiDrawContext {
    UiDrawList* list = nullptr;
    Mat4 matrix{1.0f};       // local units to screen pixels
    float alpha = 1.0f;      // canvas groups above
    float pixelScale = 1.0f; // screen pixels per local unit
};

class Graphic : public Behaviour {
    HM_COMPONENT_TYPE(Graphic, Behaviour)
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Rect rect() const;
    // The colour drawn: colour x the button-state tint x the groups' alpha.
    Color drawColor(const UiDrawContext& ctx) const;
    virtual void Populate(UiDrawContext& ctx) const = 0;
    // `local` is in this widget's units.
    virtual bool RaycastLocal(const Vec2& local) const;

    // Set by a Selectable that uses this graphic as its target.
    void setStateTint(const Color& c) { stateTint_ = c; }
    const Color& stateTint() const { return stateTint_; }

private:
    Color stateTint_ = Color::white();
};

}  // namespace hm
