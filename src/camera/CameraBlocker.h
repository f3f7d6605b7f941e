#pragma once
// A box of scenery that the play camera never goes through (a roof, a wall, a tree): the chase
// and orbit views pull in toward the vehicle in front of it. Boxes of their own, not physics: a
// roof the camera must stay under need not stop a vehicle, and the camera never waits on a
// physics step.
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class CameraBlocker : public Behaviour {
    HM_COMPONENT(CameraBlocker, Behaviour)
public:
    Vec3 size{1.0f};  // the box, centred on the object, in its own axes

    // The share (0..1) of the way from `from` to `to` where the segment first enters this box
    // grown by `grow` metres on every face; 1 when it does not, and when `from` is inside
    // (nothing to pull in front of).
    float Entry(const Vec3& from, const Vec3& to, float grow = 0.0f) const;
    // How far `p` stands off the box, in metres along the box's own axes: the largest of the
    // three (0 inside). Outside the box grown by g exactly when this is more than g.
    float Distance(const Vec3& p) const;
};

// Where a camera wanted at `to`, looking from `from`, may stand: `to` itself, or short of the
// first blocker on the way, at least `clearance` metres off its faces (so the camera's near
// plane stays out of it too). A `from` nearer a box than that keeps most of its own distance.
Vec3 ClearOfBlockers(const std::vector<Ref<CameraBlocker>>& blockers, const Vec3& from, const Vec3& to, float clearance);
// The same over blockers gathered for this frame (active ones, near the view).
Vec3 ClearOfBlockers(const std::vector<const CameraBlocker*>& blockers, const Vec3& from, const Vec3& to, float clearance);

}  // namespace hm
