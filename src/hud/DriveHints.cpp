#include "hud/DriveHints.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "guidance/Guide.h"
#include "guidance/TurnCircle.h"
#include "hud/HudNote.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
constexpr float kStandingSpeed = 0.3f;  // m/s: slower than this the machine is not getting on
constexpr float kPushedPedal = 0.5f;    // share of the pedal that is a push, not a touch
constexpr float kTouchedPedal = 0.05f;  // share of the pedal that counts as pressed at all
constexpr float kPushedSeconds = 1.0f;  // so long pushing without moving: something is in the way
constexpr float kMovingSpeed = 1.0f;    // m/s: once it moves again, the way is clear
constexpr float kLetGoSeconds = 4.0f;   // the pedal let go, it is still said so long, to be read
constexpr float kNoVolumeReach = 2.0f;  // metres: an aim with no volume of its own is reached this near
// Once said, "too close" holds until the aim is this much clear of the circle, so the note
// does not flick on and off at its edge.
constexpr float kTooCloseHold = 1.0f;
}  // namespace

bool DriveHints::bannerUp() const {
    for (const auto& b : banners)
        if (b && b->activeInHierarchy()) return true;
    return false;
}

void DriveHints::say(const char* prompt) {
    HudNote* n = note.get();
    const std::string want = prompt ? prompt : "";
    if (n && !saying_.empty() && saying_ != want) n->Drop(saying_);
    saying_.clear();
    if (n && !want.empty() && n->Hold(want)) saying_ = want;
}

void DriveHints::LateUpdate() {
    GameManager* g = gm.get();
    const int v = GameManager::vehicle;
    SceneObject* vehicle = g && v >= 0 && v < static_cast<int>(g->playerVehicles.size())
                               ? g->playerVehicles[static_cast<size_t>(v)].get()
                               : nullptr;
    VehicleController* car = vehicle ? vehicle->GetComponent<VehicleController>() : nullptr;
    const VehicleTuning* tuning = car ? car->tuning() : nullptr;
    const bool driving = tuning && car->ready() && car->canControl && Time::timeScale() > 0.0f && !bannerUp() &&
                         playerDrives && playerDrives(*vehicle);
    if (!driving) {
        pushed_ = 0.0f;
        blocked_ = tooClose_ = false;
        return say(nullptr);
    }
    const float speed = car->speed();

    // Pushing and not moving.
    const VehicleControls& c = car->controls;
    const int way = c.throttle > kPushedPedal ? 1 : c.throttle < -kPushedPedal ? -1 : 0;
    // A pedal the other way is the player doing as it says (or changing their mind): done.
    if (c.throttle * static_cast<float>(pushedWay_) < -kTouchedPedal) pushed_ = 0.0f, blocked_ = false;
    if (way != 0) pushedWay_ = way;
    if (way != 0 && !c.handbrake && c.brake < kPushedPedal && std::fabs(speed) < kStandingSpeed)
        pushed_ += Time::deltaTime();
    else
        pushed_ = 0.0f;
    if (pushed_ >= kPushedSeconds) blocked_ = true;
    // Let go of the pedal it stays said a while (the player may be reading it); moving, it is done.
    letGo_ = blocked_ && way == 0 ? letGo_ + Time::deltaTime() : 0.0f;
    if (std::fabs(speed) > kMovingSpeed || letGo_ > kLetGoSeconds) blocked_ = false;

    // The aim inside the turning circle.
    Guide* guide = Guide::instance();
    Transform* aim = guide && guide->kind() != Guide::Kind::Field ? guide->aim() : nullptr;
    if (aim) {
        const Vec3 local = vehicle->transform().InverseTransformPoint(aim->position());
        float reach = kNoVolumeReach;
        if (const auto* box = aim->gameObject().GetComponent<BoxCollider>(); box && box->enabled()) {
            const Vec3 size = box->size() * aim->lossyScale();
            reach = 0.5f * std::min(std::fabs(size.x), std::fabs(size.z));
        }
        reach += 0.5f * tuning->bodySize.x;
        tooClose_ = TurnCircle::Of(*tuning, speed).TooClose({local.x, local.z}, reach, tooClose_ ? kTooCloseHold : 0.0f);
    } else {
        tooClose_ = false;
    }
    say(blocked_ ? (pushedWay_ < 0 ? kBlockedBehind : kBlocked) : tooClose_ ? kTooClose : nullptr);
}

}  // namespace hm
