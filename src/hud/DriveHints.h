#pragma once
// The machines' note when driving on cannot get the player there, said while it holds:
//   - the aim lies near and off to the side, inside the circle the machine turns at full lock
//     at its speed: turning toward it only circles it (players circled a gate 10-20 m off for
//     up to a minute with the arrow on "left"), so back up. Slower, the lock is wider and the
//     circle smaller: braking alone may already bring the aim within reach, and the note goes.
//   - the pedal is held and the machine has not moved for a second: something is in the way.
// Only while the player drives (not AUTO) and no banner is up: a banner holds the wheel and
// says what to do. Display only: nothing here touches the controls.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class GameManager;
class HudNote;

class DriveHints : public Behaviour {
    HM_COMPONENT(DriveHints, Behaviour)
public:
    Ref<GameManager> gm;
    Ref<HudNote> note;
    std::vector<Ref<SceneObject>> banners;  // while one is up, nothing is said
    // Whether the player's own hands drive this vehicle (false under AUTO).
    std::function<bool(const SceneObject&)> playerDrives;

    // On two lines, so the control's name is never split.
    static constexpr const char* kTooClose = "Too close to turn in:\nback up ({Press Brake})";
    static constexpr const char* kBlocked = "Something is in the way:\nback up ({Press Brake})";
    static constexpr const char* kBlockedBehind = "Something is in the way behind:\ndrive on ({Press Gas})";

    void LateUpdate() override;
    // What it says now ("" for nothing).
    const std::string& saying() const { return saying_; }

private:
    bool bannerUp() const;
    void say(const char* prompt);
    std::string saying_;
    float pushed_ = 0.0f;  // seconds the pedal has been held with the machine standing
    int pushedWay_ = 0;    // 1 forward, -1 backward
    bool blocked_ = false;
    float letGo_ = 0.0f;   // seconds since the pedal was let go with the way still blocked
    bool tooClose_ = false;
};

}  // namespace hm
