#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace hm {

namespace {
// Frames a change waits for after a step down (the time settles quickly) and after a step up
// (going up too soon would undo the last step down).
constexpr int kHoldAfterDown = 12;
constexpr int kHoldAfterUp = 30;
// Up only below this share of the aim: a step up costs about 15 % more pixels.
constexpr double kUpBelow = 0.7;
}  // namespace

void DynamicResolution::Reset(float scale) {
    scale_ = scale;
    smoothed_ = -1.0;
    hold_ = 0;
}

float DynamicResolution::Update(double workMs, double budgetMs, float lo, float hi) {
    lo = std::min(lo, hi);
    scale_ = std::clamp(scale_, lo, hi);
    // Slow to follow: one slow frame (a load, a hitch) does not move the scale by itself.
    smoothed_ = smoothed_ < 0.0 ? workMs : smoothed_ + 0.1 * (workMs - smoothed_);
    if (hold_ > 0) {
        --hold_;
        return scale_;
    }
    const double aim = budgetMs * kAim;
    float next = scale_;
    if (smoothed_ > aim) {
        // As if all of the time were the view's pixels; what is not comes down in later steps.
        next = static_cast<float>(scale_ * std::sqrt(aim / smoothed_));
        next = std::max(std::min(next, scale_ - kStep), scale_ * 0.7f);
        hold_ = kHoldAfterDown;
    } else if (smoothed_ < aim * kUpBelow && scale_ < hi) {
        next = scale_ + 2.0f * kStep;
        hold_ = kHoldAfterUp;
    }
    next = std::clamp(std::round(next / kStep) * kStep, lo, hi);
    scale_ = next;
    return scale_;
}

}  // namespace hm
