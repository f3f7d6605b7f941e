/*
 * Advances the shared game and real clocks from one real step per frame. The setters reject values
 * that would corrupt later sums and keep the old ones.
 */
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

namespace hm {

void Time::setTimeScale(float s) {
    if (!std::isfinite(s) || s < 0.0f) {
        spdlog::error("Time.timeScale: {} is not a valid scale (kept {})", s, timeScale_);
        return;
    }
    timeScale_ = s;
}

void Time::setFixedDeltaTime(float s) {
    if (!std::isfinite(s) || s <= 0.0f) {
        spdlog::error("Time.fixedDeltaTime: {} is not a valid step (kept {})", s, fixedDeltaTime_);
        return;
    }
    fixedDeltaTime_ = s;
}

// With 0.0f as the first argument, std::max turns NaN into 0 as well as negative steps.
void Time::BeginFrame(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    ++frameCount_;
    unscaledDeltaTime_ = realDelta;
    unscaledTime_ += realDelta;
    // After a 2 second stall at scale 1, unscaledTime_ grows by 2 but time_ by 1/3.
    clampedUnscaled_ = std::min(realDelta, maximumDeltaTime_);
    deltaTime_ = clampedUnscaled_ * timeScale_;
    time_ += deltaTime_;
    sinceLevelLoad_ += deltaTime_;
}

void Time::Reset() {
    timeScale_ = 1.0f;
    deltaTime_ = unscaledDeltaTime_ = clampedUnscaled_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    time_ = unscaledTime_ = sinceLevelLoad_ = 0.0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace hm
