#pragma once
// A box of scenery that the play camera never goes through (a roof, a wall, a tree): the chase
// and orbit views pull in toward the vehicle in front of it. Boxes of their own, not physics: a
// roof the camera must stay under need not stop a vehicle, and the camera never waits on a
// physics step.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class CameraBlocker : public Behaviour {
    HM_COMPONENT(CameraBlocker, Behaviour)
public:
    // The box, centred on the object, in its own axes.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);
    // Changes with every blocker's size change: a set that keeps sizes reads them again.
    static std::uint64_t SizeStamp();

    // The share (0..1) of the way from `from` to `to` where the segment first enters this box
    // grown by `grow` metres on every face; 1 when it does not, and when `from` is inside
    // (nothing to pull in front of).
    float Entry(const Vec3& from, const Vec3& to, float grow = 0.0f) const;
    // How far `p` stands off the box, in metres along the box's own axes: the largest of the
    // three (0 inside). Outside the box grown by g exactly when this is more than g.
    float Distance(const Vec3& p) const;

private:
    Vec3 size_{1.0f};
};

// Where a camera wanted at `to`, looking from `from`, may stand: `to` itself, or short of the
// first blocker on the way, at least `clearance` metres off its faces (so the camera's near
// plane stays out of it too). A `from` nearer a box than that keeps most of its own distance.
Vec3 ClearOfBlockers(const std::vector<Ref<CameraBlocker>>& blockers, const Vec3& from, const Vec3& to, float clearance);
// The same over blockers gathered for this frame (active ones, near the view).
Vec3 ClearOfBlockers(const std::vector<const CameraBlocker*>& blockers, const Vec3& from, const Vec3& to, float clearance);
// The same over blockers gathered for this frame (active ones, near the view).
Vec3 ClearOfBlockers(const std::vector<const CameraBlocker*>& blockers, const Vec3& from, const Vec3& to, float clearance);

// The same question asked of a set kept across frames. A camera asks it a few times a frame,
// and nearly every blocker in the world stands still far off: the set keeps each one's centre,
// sorted along x, and hears of a move through its transform's move watch (or reads the centre
// each time where two others already watch it), so a segment looks only at the blockers whose
// centres lie within reach of it.
class CameraBlockerSet {
public:
    CameraBlockerSet() = default;
    // A copy (a cloned camera's) starts empty and watches for itself.
    CameraBlockerSet(const CameraBlockerSet&) {}
    CameraBlockerSet& operator=(const CameraBlockerSet&);
    ~CameraBlockerSet();

    // The blockers to keep out of, once: a set is filled (even with none) only once.
    void Fill(const std::vector<CameraBlocker*>& blockers);
    bool filled() const { return filled_; }
    Vec3 Clear(const Vec3& from, const Vec3& to, float clearance);
    // The active blockers whose box may come within `reach` of `p` (their centre nearer than
    // `reach` plus the box's half-diagonal), in the order they were filled in.
    void Near(const Vec3& p, float reach, std::vector<const CameraBlocker*>& out);

private:
    struct Entry {
        Ref<CameraBlocker> blocker;
        Ref<Transform> transform;
        bool watched = false;
        Vec3 centre{0.0f};
        float halfSum = 0.0f;  // the box's three half-sides added up
    };
    void reset();
    void refresh();
    void sort();
    // One kept entry: its kept centre against the segment's box grown by its reach, then the
    // full question.
    void test(const Entry& e, const Vec3& lo, const Vec3& hi, float grow, float scale, const Vec3& from, const Vec3& to,
              float clearance, float& first) const;

    bool filled_ = false;
    std::vector<Entry> entries_;
    std::vector<int> byX_;      // the sorted entries, by their centres' x
    std::vector<float> xs_;     // those centres' x, in the same order
    std::vector<int> polled_;   // read every time: no watch of ours, or no finite centre or size
    float maxHalfSum_ = 0.0f;   // the largest box's, over every entry
    float maxCentreL1_ = 0.0f;  // the farthest sorted centre's coordinates' magnitudes, summed
    std::uint64_t sizeStamp_ = 0;
    bool sorted_ = false;
    // What moved since the last question; where the transforms find it, whatever moves the set.
    std::unique_ptr<std::vector<Transform*>> moved_ = std::make_unique<std::vector<Transform*>>();
};

}  // namespace hm
