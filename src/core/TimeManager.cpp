/*
 * Sets slow motion at once and lets Update bring the speed back, either in one jump or as a
 * gradual climb. Two flags steer this: canRevert allows recovery at all, and speedyRecovery picks
 * the jump.
 */
#include "core/TimeManager.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace hm {

namespace {
constexpr float kBaseStep = 0.02f;
}

void TimeManager::RegisterMessages(MessageTable& t) {
    t.add("DoSlowmotion", &TimeManager::DoSlowmotion);
    t.add("ResetTime", &TimeManager::ResetTime);
    t.add("NormaliseTime", &TimeManager::NormaliseTime);
}

void TimeManager::apply(float scale) {
    Time::setTimeScale(scale);
    // A zero step would stall physics for good; the step only matters while time runs.
    if (scale > 0.0f) Time::setFixedDeltaTime(scale * kBaseStep);
}

void TimeManager::DoSlowmotion(bool _revert) {
    apply(slowdownFactor);
    // Passing false holds the slow speed until ResetTime starts the climb or NormaliseTime jumps
    // to 1.
    canRevert = _revert;
    speedyRecovery = _revert;
}

void TimeManager::ResetTime() {
    canRevert = true;
    speedyRecovery = false;
}

void TimeManager::NormaliseTime() {
    canRevert = true;
    speedyRecovery = true;
    apply(1.0f);
}

void TimeManager::Update() {
    // A scale of 0 is left alone, so recovery does not undo a pause.
    if (Time::timeScale() == 0.0f || !canRevert) return;
    if (speedyRecovery) {
        NormaliseTime();
        return;
    }
    const float length = slowdownLength > 0.0f ? slowdownLength : 1e-3f;
    // Unscaled time keeps the climb at a real-time pace however slow the game runs: from 0.05 with
    // a length of 2 it takes 1.9 seconds.
    apply(std::clamp(Time::timeScale() + (1.0f / length) * Time::unscaledDeltaTime(), 0.0f, 1.0f));
}

}  // namespace hm
