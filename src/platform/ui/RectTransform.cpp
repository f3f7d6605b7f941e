/*
 * Computes rectangles from the parent's size, the anchors and the pivot, and writes the pivot's
 * place into the Transform. rect() climbs through the parents on each call, while LayoutIn takes
 * the parent's rectangle from its caller. Each position write also records the anchor offset it
 * used; anchoredPosition subtracts that record, which is how a later layout can tell a resized
 * parent from a moved widget.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/scene/SceneObject.h"

namespace hm {

RectTransform* RectTransform::Of(const SceneObject& o) { return o.GetComponent<RectTransform>(); }

Rect RectTransform::parentRect() const {
    Transform* p = transform().parent();
    // With no parent rectangle the anchors span nothing, and sizeDelta_ is the whole size.
    if (!p) return {};
    RectTransform* pr = Of(p->gameObject());
    return pr ? pr->rect() : Rect{};
}

Rect RectTransform::rect() const {
    const Rect pr = parentRect();
    // Anchors 0 and 1 in a parent 1280 wide with a delta of -40 give 1240.
    const Vec2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorOffset() const {
    const Rect pr = parentRect();
    // The pivot picks the point between the anchors: 0.2 and 0.8 with pivot 0.5 give 0.5 of the
    // parent.
    const Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + pr.size() * a;
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec2 local(transform().localPosition());
    return local - (written_ ? writtenOffset_ : anchorOffset());
}

void RectTransform::setAnchoredPosition(const Vec2& p) {
    const Vec2 off = anchorOffset();
    const Vec3 local = transform().localPosition();
    const Vec3 want(off + p, local.z);
    if (want != local) transform().setLocalPosition(want);
    // Recorded even when the Transform did not move, since the offset and position may have
    // changed by opposite amounts.
    writtenOffset_ = off;
    written_ = true;
}

// With a right anchor, if the offset grows from 500 to 600 while the local position is 480, the
// old record gives -20 and the widget moves to 580.
void RectTransform::Layout() { setAnchoredPosition(anchoredPosition()); }

Rect RectTransform::LayoutIn(const Rect& pr) {
    const Vec2 off = pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const Vec3 local = transform().localPosition();
    const Vec2 p = Vec2(local) - (written_ ? writtenOffset_ : off);
    const Vec3 want(off + p, local.z);
    if (want != local) transform().setLocalPosition(want);
    writtenOffset_ = off;
    written_ = true;
    const Vec2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    setAnchors(Vec2(0.0f), Vec2(1.0f));
    setPivot(Vec2(0.5f));
    // Margins of 30 left and 10 right in a width of 200 leave 160, and the pivot sits 10 right of
    // the centre, so the widget spans 30 to 190.
    setSizeDelta(Vec2(-(left + right), -(bottom + top)));
    written_ = false;
    setAnchoredPosition(Vec2((left - right) * 0.5f, (bottom - top) * 0.5f));
}

void RectTransform::AnchorAt(const Vec2& anchor, const Vec2& offset, const Vec2& size, const Vec2& pivotPoint) {
    setAnchors(anchor, anchor);
    setPivot(pivotPoint);
    setSizeDelta(size);
    written_ = false;
    setAnchoredPosition(offset);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const Rect r = rect();
    const Mat4& m = transform().localToWorldMatrix();
    out[0] = Vec3(m * Vec4(r.xMin(), r.yMin(), 0, 1));
    out[1] = Vec3(m * Vec4(r.xMin(), r.yMax(), 0, 1));
    out[2] = Vec3(m * Vec4(r.xMax(), r.yMax(), 0, 1));
    out[3] = Vec3(m * Vec4(r.xMax(), r.yMin(), 0, 1));
}

bool RectTransform::ScreenToLocal(const Vec2& screen, Vec2& local) const {
    // Cast along the view axis (screen z) onto the rectangle's plane.
    const Mat4& m = transform().localToWorldMatrix();
    const Vec3 origin(m[3]);
    const Vec3 ax(m[0]), ay(m[1]);
    const Vec3 n = glm::cross(ax, ay);
    // An edge-on plane has no single crossing with the view axis, and n.z is the divisor below.
    // `local` is left unwritten.
    if (std::fabs(n.z) < 1e-8f) return false;
    const Vec3 p0(screen, 0.0f);
    const float t = glm::dot(origin - p0, n) / n.z;
    const Vec3 hit = p0 + Vec3(0, 0, t);
    const Vec4 l = glm::inverse(m) * Vec4(hit, 1.0f);
    // The hit lies on the rectangle's plane, so local z is zero apart from rounding and can be
    // dropped.
    local = Vec2(l);
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

}  // namespace hm
