#pragma once
// The rectangle of a user-interface object inside its parent's rectangle: anchors (fractions
// of the parent), pivot (fraction of its own size), size and position. The object's Transform
// stays the one truth for where it is: its local position is the pivot's place in the parent's
// space, so tweens and code that move the Transform move the widget. anchoredPosition is the
// pivot's offset from the anchor point; when the parent's size changes (a new window size) the
// next layout keeps anchoredPosition and moves the Transform.
//
// Units are canvas units (reference pixels of 1280x720); world coordinates of an overlay
// canvas are screen pixels with the origin at the bottom-left corner.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace hm {

class RectTransform : public Component {
    HM_COMPONENT(RectTransform, Component)
public:
    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& pivot() const { return pivot_; }
    // Size beyond the anchors' span (the whole size when both anchors meet).
    const Vec2& sizeDelta() const { return sizeDelta_; }
    // The setters note a change, so the interface is laid out again only after one.
    void setAnchorMin(const Vec2& v) { set(anchorMin_, v); }
    void setAnchorMax(const Vec2& v) { set(anchorMax_, v); }
    void setAnchors(const Vec2& min, const Vec2& max) {
        set(anchorMin_, min);
        set(anchorMax_, max);
    }
    void setPivot(const Vec2& v) { set(pivot_, v); }
    void setSizeDelta(const Vec2& v) { set(sizeDelta_, v); }

    // Counts every change to any rectangle's anchors, pivot or size, and every rectangle made
    // or removed: a layout made at the same count (and tree shape and screen) still holds.
    static std::uint64_t edits() { return edits_; }

    static RectTransform* Of(const SceneObject& o);

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& p);
    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Anchors and pivot at one point of the parent (0..1 each), placed at `offset` from it.
    void AnchorAt(const Vec2& anchor, const Vec2& offset, const Vec2& size, const Vec2& pivotPoint = Vec2(0.5f));

    // In local units, relative to the pivot.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Bottom-left, top-left, top-right, bottom-right, in world (screen) coordinates.
    void GetWorldCorners(Vec3 out[4]) const;
    // Screen point (pixels, bottom-left origin) to local units; false when the plane is edge-on.
    bool ScreenToLocal(const Vec2& screen, Vec2& local) const;
    bool ContainsScreenPoint(const Vec2& screen) const;

    // Re-applies anchors and anchoredPosition against the parent's current rectangle.
    void Layout();
    // The same, with the parent's rectangle given (a top-down pass has it); returns rect().
    Rect LayoutIn(const Rect& parent);

private:
    Rect parentRect() const;
    Vec2 anchorOffset() const;
    void set(Vec2& field, const Vec2& v) {
        if (field == v) return;
        field = v;
        ++edits_;
    }

    // Made, copied (a clone) or gone: the tree's rectangles changed.
    struct Counted {
        Counted() { ++edits_; }
        Counted(const Counted&) { ++edits_; }
        Counted& operator=(const Counted&) {
            ++edits_;
            return *this;
        }
        ~Counted() { ++edits_; }
    };
    static inline std::uint64_t edits_ = 0;

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Counted counted_;

    Vec2 writtenOffset_{0.0f};
    bool written_ = false;
};

}  // namespace hm
