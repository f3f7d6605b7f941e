#pragma once
// Position, rotation and scale of a scene object and its place in the hierarchy.
// Frame: x right, y up, z forward (left-handed), metres and degrees. Euler angles (x, y, z)
// rotate about z first, then x, then y; read back they lie in [0, 360).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace hm {

class SceneObject;

// Rotation helpers in the scene's convention.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);  // each angle in [0, 360)
Quat QuatAngleAxis(float degrees, const Vec3& axis);
// Rotation that looks along `forward` with `up` as the up hint; identity for a zero forward.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *owner_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like re-parenting in an editor.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr (and a log line) for a bad index
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Find(std::string_view name) const;  // direct child by name, or a "a/b" path
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    // Local pose.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(QuatFromEuler(e)); }

    // World pose.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(QuatFromEuler(e)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void setForward(const Vec3& f);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Turns forward toward the target; a zero or vertical direction keeps the rotation.
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));
    void LookAt(const Transform& target) { LookAt(target.position()); }

    // Changes on every pose change of this transform or an ancestor (render interpolation,
    // physics sync): the latest of the stamps up the chain, each drawn from one counter.
    std::uint64_t changeStamp() const;

    // Watchers of rarely moving transforms (the physics world's static colliders, the play
    // camera's blockers): a pose change of this transform or an ancestor puts it once on each
    // watcher's `list`, so a watcher looks at what moved instead of at everything it watches.
    // Two watchers at most: false, and no watch, when two others already watch.
    bool addMoveWatch(std::vector<Transform*>* list);
    void removeMoveWatch(std::vector<Transform*>* list);
    // The watcher has dealt with the move on its list: the next one queues it again.
    void moveSeen(const std::vector<Transform*>* list) {
        for (MoveWatch& w : moveWatches_)
            if (w.list == list) w.queued = false;
    }

private:
    friend class SceneObject;
    friend class Scene;
    void markDirty();
    void markSubtree();
    void countWatched(int delta) const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    // Watched transforms here and below: a move must reach those even where the world
    // matrices are already stale. Declared before the children, so it outlives them.
    mutable int watchedBelow_ = 0;
    std::vector<std::shared_ptr<SceneObject>> children_;  // owns the children, in order

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};

    mutable Mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    std::uint64_t stamp_ = 0;
    struct MoveWatch {
        std::vector<Transform*>* list = nullptr;
        bool queued = false;
    };
    MoveWatch moveWatches_[2];
};

}  // namespace hm
