/*
 * Runs timed sequences as coroutines that are polled. A co_await records in the promise what the
 * sequence waits for and in which frame that began; StepRoutine later tests this record and
 * resumes the coroutine once it is met. A nested sequence is held as a child of the outer one and
 * stepped through it.
 */
#include "platform/scene/Routine.h"

#include <exception>
#include <spdlog/spdlog.h>

#include "platform/time/Time.h"

namespace hm {

namespace {
// Accumulated floats drift: 60 steps of 1/60 must still finish a 1 s wait.
constexpr float kWaitTolerance = 1e-4f;
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. The exception ends here, and the sequence then counts
        // as finished.
        throw;
    } catch (const std::exception& e) {
        spdlog::error("timed sequence stopped by an exception: {}", e.what());
    } catch (...) {
        spdlog::error("timed sequence stopped by an unknown exception");
    }
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSeconds w) {
    wait = {WaitKind::GameSeconds, w.seconds, Time::frameCount(), {}};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = {WaitKind::RealSeconds, w.seconds, Time::frameCount(), {}};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    wait = {WaitKind::NextFrame, 0.0f, Time::frameCount(), {}};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(EndOfFrame) {
    wait = {WaitKind::EndOfFrame, 0.0f, Time::frameCount(), {}};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    wait = {WaitKind::Until, 0.0f, Time::frameCount(), std::move(w.done)};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(std::shared_ptr<AsyncWaitable> op) {
    // A null operation counts as done. The lambda's copy of the pointer keeps the operation alive
    // during the wait.
    wait = {WaitKind::Until, 0.0f, Time::frameCount(), [op] { return !op || op->isDone(); }};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& nested) {
    if (child) child.destroy();
    child = nested.release();
    wait = {WaitKind::Child, 0.0f, Time::frameCount(), {}};
    if (child) child.resume();  // a nested sequence starts at once, like a call
    // The nested sequence ended without waiting, so its frame is freed and no wait is left behind.
    if (!child || child.done()) {
        if (child) child.destroy();
        child = {};
        wait = {};
        return {true};
    }
    return {};
}

void StartRoutine(Routine::Handle h, std::uint64_t) {
    if (h && !h.done()) h.resume();
}

bool StepRoutine(Routine::Handle h, bool endOfFrame, float gameDelta, float realDelta, std::uint64_t frame) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    auto& w = p.wait;
    // Strictly later: a wait set in frame 10 is first counted in frame 11, so the delta of the
    // frame it began in is not subtracted.
    const bool laterFrame = w.frameSet < frame;
    bool resume = false;
    switch (w.kind) {
        case WaitKind::None:
            resume = !endOfFrame;
            break;
        case WaitKind::GameSeconds:
            if (!endOfFrame && laterFrame) {
                // With steps of 0.02, a wait of 0.05 goes to 0.03, 0.01 and -0.01 and ends on the
                // third. The overshoot is not carried into the next wait.
                w.remaining -= gameDelta;
                resume = w.remaining <= kWaitTolerance;
            }
            break;
        case WaitKind::RealSeconds:
            if (!endOfFrame && laterFrame) {
                w.remaining -= realDelta;
                resume = w.remaining <= kWaitTolerance;
            }
            break;
        case WaitKind::NextFrame:
            resume = !endOfFrame && laterFrame;
            break;
        case WaitKind::EndOfFrame:
            // No later frame is required, so this wait can end in the frame it began.
            resume = endOfFrame;
            break;
        case WaitKind::Until:
            resume = !endOfFrame && laterFrame && (!w.until || w.until());
            break;
        case WaitKind::Child:
            // The outer sequence goes on in the same step in which its child finishes.
            if (StepRoutine(p.child, endOfFrame, gameDelta, realDelta, frame)) {
                p.child.destroy();
                p.child = {};
                resume = true;
            }
            break;
    }
    if (!resume) return false;
    // Must be cleared before resuming, since the coroutine writes its next wait into this same
    // record; clearing afterwards would erase it.
    w = {};
    h.resume();
    return h.done();
}

}  // namespace hm
