#pragma once
// Where the chase and orbit views stand when a roof, a wall or a tree is in the way. A view is
// fit when it stands off the scenery (pulled in front of it), keeps kMachineGap off the machine's
// own body, and sees the way ahead of the machine. Round the look point, turned about the
// vertical and tilted down or up, the finder takes the fit view that changes the wanted one
// least: under a roof it drops below the roof at its distance rather than pressing onto the cab;
// by a wall it pulls in, or swings round when pulling in would bring it onto the machine.
// It moves to a new view quickly and back slowly, only once the way has stayed clear a while,
// so a roof's edge does not make it hop in and out.
#include <array>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace hm {

class CameraBlocker;
class CameraBlockerSet;
class MachineShape;

class ViewFinder {
public:
    struct Ask {
        Vec3 look;               // what the view looks at, and pulls in toward
        Vec3 wanted;             // where it would stand with nothing in the way
        Vec3 ahead;              // a point on the way ahead that should stay in sight
        float minHeight = 0.0f;  // lowest it may stand (world y)
        float maxPitch = 80.0f;  // highest it may look down from, degrees
        float clearance = 0.6f;  // metres it keeps off the scenery's faces
        // The orbit: the player's own view, pulled in, wherever that is fit.
        bool keepWanted = false;
    };

    // Metres the view keeps off the machine's body: the body fills no more than the bottom of
    // the screen, and the picture is never a close-up of its paint.
    static constexpr float kMachineGap = 2.5f;
    // Degrees of a turn about the vertical, and of a tilt, between the views tried.
    static constexpr float kSwingStep = 30.0f;
    static constexpr int kSwingSteps = 3;  // on each side: up to 90 degrees round
    static constexpr float kTiltStep = 3.0f;  // down, as far as the lowest height
    static constexpr int kTiltsDown = 24;
    static constexpr float kRiseStep = 8.0f;  // up
    static constexpr int kTiltsUp = 4;
    // Seconds the wanted view must stay clear, by kReturnMargin metres more than it needs,
    // before the view goes back to it; and how quickly it moves to a new view and back (per
    // second).
    static constexpr float kReturnDelay = 0.6f;
    static constexpr float kReturnMargin = 0.5f;
    static constexpr float kMoveRate = 8.0f;
    static constexpr float kReturnRate = 2.0f;

    // Where the view stands this frame; `snap` (or a frozen frame) goes straight to the view found.
    Vec3 Place(const Ask& a, CameraBlockerSet& blockers, const MachineShape& machine, float dt, bool snap);
    // Turned or tilted off the wanted view, this frame.
    bool adjusted() const { return m_now.swing != 0.0f || m_now.tilt != 0.0f; }
    void Reset() { m_now = m_goal = {}, m_clearFor = 0.0f; }

private:
    struct Turn {
        float swing = 0.0f, tilt = 0.0f;  // degrees round to the right, and up
        bool operator==(const Turn& o) const { return swing == o.swing && tilt == o.tilt; }
    };
    struct Spot {
        Vec3 at{0.0f};
        float cost = 0.0f;
        int fault = 0;  // 0 fit, 1 the way ahead hidden, 2 too near the machine
        bool pulledIn = false;
    };
    Spot judge(const Turn& t) const;
    // What a turn costs before it is tried: the least it can cost.
    float baseCost(const Turn& t) const;
    Turn search();
    void gatherNear(CameraBlockerSet& blockers);

    // This frame's question, in the finder's terms.
    const Ask* m_ask = nullptr;
    const MachineShape* m_machine = nullptr;
    float m_yaw = 0.0f, m_pitch = 0.0f, m_reach = 0.0f, m_minPitch = 0.0f;
    std::vector<const CameraBlocker*> m_near;
    std::array<Turn, (2 * kSwingSteps + 1) * (kTiltsDown + kTiltsUp + 1)> m_turns{};

    Turn m_now, m_goal;
    float m_clearFor = 0.0f;
};

}  // namespace hm
