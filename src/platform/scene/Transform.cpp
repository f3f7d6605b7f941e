/*
 * Keeps each object's local pose and its place in the tree, and derives world poses from them. The
 * setters convert a world value into the parent's space where needed, store it locally and call
 * markDirty, which stamps the change, marks the matrices below as stale and queues watched
 * transforms on their lists. Matrices are rebuilt only when localToWorldMatrix is next asked,
 * parent first. Child lists and the scene's root list hold the shared pointers to the objects, so
 * moving an object between them must keep it alive on the way.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
// fmod keeps the sign, so -450 becomes -90 and then 270; the result lies from 0 up to just under
// 360.
float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;  // -0.00001 must read 0, not 359.99999
    if (std::fabs(r) < 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The product applies right to left: z first, then x, then y. EulerFromQuat undoes exactly this
// order, so the two must change together.
Quat QuatFromEuler(const Vec3& e) {
    const Quat qx = glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// x comes from an arcsine and so covers only -90 to 90 before wrapping: (100, 0, 0) reads back as
// (80, 180, 180), the same rotation in other angles.
Vec3 EulerFromQuat(const Quat& qIn) {
    // R = Ry * Rx * Rz; m[col][row] in GLM.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    const float m00 = m[0][0], m20 = m[0][2];
    // Rounding can push the sine slightly past 1, where the arcsine has no value.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = Asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = Atan2(m02, m22);
        z = Atan2(m10, m11);
    } else {
        // With x at 90 or -90, y and z turn about the same axis and only their combination is
        // left. All of it goes to y: (90, 30, 10) reads back as (90, 20, 0).
        y = Atan2(-m20, m00);
        z = 0.0f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

// Turns +z onto forward and +y as near to up as that allows. A forward of almost no length gives
// the identity.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along the up hint: pick any right axis that is not parallel.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        spdlog::error("Transform.GetChild: index {} out of range on '{}' ({} children)", index, owner_->name,
                      childCount());
        return nullptr;
    }
    return &children_[static_cast<size_t>(index)]->transform();
}

// Scans the parent's list, or the scene's roots for an object without a parent, so the cost grows
// with the number of siblings.
int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    const int cur = GetSiblingIndex();
    // This copy keeps the object, and this transform inside it, alive while it is in no list.
    auto keep = list[static_cast<size_t>(cur)];
    list.erase(list.begin() + cur);
    // The index counts places after the removal: in A B C D, moving A to 2 gives B C A D. Larger
    // values mean last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(keep));
}

void Transform::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    SetSiblingIndex(static_cast<int>(list.size()));
}

// Looks at direct children for the first name and recurses for the rest of the path. If the rest
// fails under one child, later siblings of the same name are still tried. Inactive objects are
// found too.
Transform* Transform::Find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    for (auto& c : children_) {
        if (c->name == head) {
            if (slash == std::string_view::npos) return &c->transform();
            if (auto* t = c->transform().Find(name.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as its own child here, which also lets SetParent refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        spdlog::error("Transform.SetParent: '{}' cannot become a child of its own descendant", owner_->name);
        return;
    }
    if (newParent && &newParent->owner_->scene() != &owner_->scene()) {
        spdlog::error("Transform.SetParent: '{}' and '{}' are in different scenes", owner_->name,
                      newParent->owner_->name);
        return;
    }
    // The world pose has to be read before the links change; afterwards it would be computed from
    // the new parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    Scene& scene = owner_->scene();
    auto& from = parent_ ? parent_->children_ : scene.roots_;
    std::shared_ptr<SceneObject> keep;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == owner_) {
            keep = *it;
            from.erase(it);
            break;
        }
    }
    // The count covers this transform and everything below it, so with 3 watched ones each old
    // ancestor loses 3 and each new one gains 3. Needs parent_ to be still the old parent.
    if (watchedBelow_) {
        for (Transform* p = parent_; p; p = p->parent_) p->watchedBelow_ -= watchedBelow_;
        for (Transform* p = newParent; p; p = p->parent_) p->watchedBelow_ += watchedBelow_;
    }
    parent_ = newParent;
    ++scene.hierarchyStamp_;
    auto& to = parent_ ? parent_->children_ : scene.roots_;
    to.push_back(std::move(keep));

    // Otherwise the local values stay as they are and the object moves to wherever they lie under
    // the new parent.
    if (worldPositionStays) {
        const Quat pr = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = glm::normalize(glm::inverse(pr) * wr);
        // A world scale of 6 under a parent scale of 2 becomes 3; an axis where the parent's scale
        // is 0 keeps the world value instead of dividing by it.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    markDirty();
    owner_->updateActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

// Scale applies first, then rotation, then translation. The recursion climbs only as far as the
// nearest ancestor whose matrix is still current.
const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(localToWorldMatrix()[3]);
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    markDirty();
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return glm::normalize(parent_->rotation() * localRotation_);
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    markDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // Both from the parent's pose, so one pass over the children marks them.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    markDirty();
}

// Multiplies axis by axis and ignores rotation: under a parent scaled (2, 1, 1), a child turned 90
// degrees about z still reports 2 on x, though the stretch falls on its own y.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::setForward(const Vec3& f) {
    if (glm::length(f) < 1e-6f) return;
    setRotation(QuatLookRotation(f));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

// Inverts the matrix on each call, and needs nonzero scales all the way up for an inverse to
// exist.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1.0f));
}

// A local move is turned by the world rotation but not scaled, so d is a world distance either
// way.
void Transform::Translate(const Vec3& d, bool worldSpace) {
    if (worldSpace)
        setPosition(position() + d);
    else
        setPosition(position() + rotation() * d);
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
    const Quat q = QuatFromEuler(e);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = QuatAngleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

// Keeps the current rotation when the target is at this position or straight along worldUp, rather
// than taking the arbitrary right axis QuatLookRotation would pick.
void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    const float len = glm::length(d);
    if (len < 1e-6f) return;
    const Vec3 f = d / len;
    if (glm::length(glm::cross(glm::normalize(worldUp), f)) < 1e-5f) return;
    setRotation(QuatLookRotation(f, worldUp));
}

namespace {
std::uint64_t gPoseStamps = 0;
}

// markDirty stamps only the transform that changed, so a moved ancestor shows up here through the
// maximum. Reparenting stamps as well, so the value grows even under a parent that has long been
// still.
std::uint64_t Transform::changeStamp() const {
    std::uint64_t s = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
}

Transform::~Transform() {
    for (MoveWatch& w : moveWatches_)
        if (w.list) removeMoveWatch(w.list);
}

void Transform::countWatched(int delta) const {
    for (const Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

// True means the list is registered, including when it already was; false means a null list or no
// free slot. Only the first watch raises the counts, since watchedBelow_ counts transforms, not
// watches.
bool Transform::addMoveWatch(std::vector<Transform*>* list) {
    if (!list) return false;
    MoveWatch* free = nullptr;
    bool watched = false;
    for (MoveWatch& w : moveWatches_) {
        if (w.list == list) return true;
        if (!w.list && !free) free = &w;
        watched = watched || w.list;
    }
    if (!free) return false;
    if (!watched) countWatched(1);
    *free = {list, false};
    return true;
}

void Transform::removeMoveWatch(std::vector<Transform*>* list) {
    bool left = false, removed = false;
    for (MoveWatch& w : moveWatches_) {
        if (list && w.list == list) {
            // A queued entry must leave the list with the watch, or the list would keep a pointer
            // that may outlive this transform.
            if (w.queued) std::erase(*w.list, this);
            w = {};
            removed = true;
        }
        left = left || w.list;
    }
    if (removed && !left) countWatched(-1);
}

void Transform::markDirty() {
    stamp_ = ++gPoseStamps;
    markSubtree();
}

// A stale world matrix has stale ones below it (a matrix is worked out only after its
// parent's), so the walk stops at stale children unless a watched transform lies below.
void Transform::markSubtree() {
    worldDirty_ = true;
    for (MoveWatch& w : moveWatches_)
        if (w.list && !w.queued) {
            // While this flag is set, further moves add nothing, so a transform is in a list at
            // most once; it has to be cleared for later moves to be reported.
            w.queued = true;
            w.list->push_back(this);
        }
    for (auto& c : children_) {
        Transform& t = c->transform();
        // A stale child may hold a watched transform whose flag was cleared while its matrix was
        // never read again; it still has to be queued for this move.
        if (!t.worldDirty_ || t.watchedBelow_) t.markSubtree();
    }
}

}  // namespace hm
