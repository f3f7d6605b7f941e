#include "camera/ViewFinder.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraBlocker.h"
#include "camera/MachineShape.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// What a change of view costs, so the least change wins: dropping under a roof is cheap,
// pulling in in front of something a little dearer, swinging round dearer, rising over the
// scenery dearest. Per metre, or per degree of swing.
constexpr float kDropCost = 0.5f;
constexpr float kPullCost = 1.0f;
constexpr float kSwingCost = 0.3f;
constexpr float kRiseCost = 2.0f;
// A view that hides the way ahead, or stands on the machine, is taken only when no other is
// left; of those on the machine, the one farthest off it.
constexpr float kHiddenCost = 50.0f;
constexpr float kNearCost = 200.0f;
constexpr float kNearCostPerMetre = 20.0f;
// The view chosen before is kept over one that is only this much better: two views of about the
// same worth do not take turns.
constexpr float kStick = 1.0f;

// The way from the look point to a view `yaw` degrees round and `pitch` degrees above it.
Vec3 outward(float yawDeg, float pitchDeg) {
    const float y = yawDeg * kDegToRad, p = pitchDeg * kDegToRad;
    return {-std::cos(p) * std::sin(y), std::sin(p), -std::cos(p) * std::cos(y)};
}

}  // namespace

void ViewFinder::gatherNear(CameraBlockerSet& blockers) {
    // Every view tried stands within its distance of the look point; the way ahead lies within
    // its own distance of it.
    const float reach = std::max(m_reach, glm::distance(m_ask->look, m_ask->ahead)) + m_ask->clearance + 0.1f;
    blockers.Near(m_ask->look, reach, m_near);
}

float ViewFinder::baseCost(const Turn& t) const {
    const float dy = m_reach * (std::sin((m_pitch + t.tilt) * kDegToRad) - std::sin(m_pitch * kDegToRad));
    return kSwingCost * std::fabs(t.swing) + (dy < 0.0f ? -dy * kDropCost : dy * kRiseCost);
}

ViewFinder::Spot ViewFinder::judge(const Turn& t) const {
    const Ask& a = *m_ask;
    const Vec3 wanted = t == Turn{} ? a.wanted : a.look + outward(m_yaw + t.swing, m_pitch + t.tilt) * m_reach;
    Spot s;
    s.at = ClearOfBlockers(m_near, a.look, wanted, a.clearance);
    s.pulledIn = s.at != wanted;
    s.cost = baseCost(t) + kPullCost * std::max(m_reach - glm::distance(s.at, a.look), 0.0f);
    const float gap = m_machine->Distance(s.at);
    if (gap < kMachineGap) {
        s.fault = 2;
        s.cost += kNearCost + kNearCostPerMetre * (kMachineGap - gap);
        return s;
    }
    for (const CameraBlocker* b : m_near)
        if (b->Entry(s.at, a.ahead) < 1.0f) {
            s.fault = 1;
            s.cost += kHiddenCost;
            break;
        }
    return s;
}

ViewFinder::Turn ViewFinder::search() {
    Turn best = m_goal;
    Spot bestSpot = judge(m_goal);
    if (bestSpot.fault == 0) bestSpot.cost -= kStick;
    const float maxTilt = m_ask->maxPitch - m_pitch, minTilt = m_minPitch - m_pitch;
    auto consider = [&](const Turn& t) {
        if (t == m_goal || baseCost(t) >= bestSpot.cost) return;
        const Spot s = judge(t);
        if (s.cost < bestSpot.cost) {
            best = t;
            bestSpot = s;
        }
    };
    // Nearest the wanted view first, so the dearer turns are mostly passed over untried.
    for (int k = 0; k <= kSwingSteps; ++k)
        for (float side : {1.0f, -1.0f}) {
            if (k == 0 && side < 0.0f) continue;
            const float swing = side * kSwingStep * static_cast<float>(k);
            consider({swing, 0.0f});
            for (int i = 1; i <= kTiltsDown && -kTiltStep * static_cast<float>(i) >= minTilt; ++i)
                consider({swing, -kTiltStep * static_cast<float>(i)});
            for (int i = 1; i <= kTiltsUp && kRiseStep * static_cast<float>(i) <= maxTilt; ++i)
                consider({swing, kRiseStep * static_cast<float>(i)});
        }
    return best;
}

Vec3 ViewFinder::Place(const Ask& a, CameraBlockerSet& blockers, const MachineShape& machine, float dt, bool snap) {
    const Vec3 d = a.wanted - a.look;
    m_reach = glm::length(d);
    if (m_reach < 1e-3f) return a.wanted;
    m_ask = &a;
    m_machine = &machine;
    m_pitch = Asin(std::clamp(d.y / m_reach, -1.0f, 1.0f)) * kRadToDeg;
    m_yaw = Atan2(-d.x, -d.z) * kRadToDeg;
    m_minPitch = std::min(m_pitch, Asin(std::clamp((a.minHeight - a.look.y) / m_reach, -1.0f, 1.0f)) * kRadToDeg);
    gatherNear(blockers);

    // Clear of everything, or (the orbit) the player's own view fit as it stands: no search.
    const Spot wanted = judge({});
    Turn best = wanted.fault == 0 && (!wanted.pulledIn || a.keepWanted) ? Turn{} : search();
    // Back to the wanted view only once it has stayed the best a while, its way clear by a
    // wider margin than it needs: a machine inching along at a roof's edge does not make the
    // view bob up and down.
    if (best == Turn{} && !(m_goal == Turn{}) && !snap) {
        const bool wide = wanted.pulledIn || ClearOfBlockers(m_near, a.look, a.wanted, a.clearance + kReturnMargin) == a.wanted;
        m_clearFor = wide ? m_clearFor + std::max(dt, 0.0f) : 0.0f;
        if (m_clearFor < kReturnDelay && judge(m_goal).fault == 0) best = m_goal;
    } else {
        m_clearFor = 0.0f;
    }
    m_goal = best;

    Vec3 at;
    if (snap || dt <= 0.0f) {
        m_now = m_goal;
        at = judge(m_now).at;
    } else {
        const float k = 1.0f - std::exp(-(m_goal == Turn{} ? kReturnRate : kMoveRate) * dt);
        Turn next{m_now.swing + (m_goal.swing - m_now.swing) * k, m_now.tilt + (m_goal.tilt - m_now.tilt) * k};
        if (std::fabs(next.swing - m_goal.swing) < 0.05f && std::fabs(next.tilt - m_goal.tilt) < 0.05f) next = m_goal;
        const Spot step = judge(next);
        // On the way, a view worse than where it is going (onto the machine, or the way ahead
        // lost) is not passed through: the view goes straight there.
        const Spot goal = next == m_goal ? step : judge(m_goal);
        if (step.fault > goal.fault) {
            m_now = m_goal;
            at = goal.at;
        } else {
            m_now = next;
            at = step.at;
        }
    }
    m_near.clear();
    m_ask = nullptr;
    m_machine = nullptr;
    return at;
}

}  // namespace hm
