#pragma once
// Timed sequences as C++20 coroutines. A component starts one with StartCoroutine; inside it
// waits with co_await WaitSeconds{s} (game time), WaitRealSeconds{s}, NextFrame{},
// EndOfFrame{}, WaitUntil{pred}, an async operation, or another Routine (runs it to its end).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace hm {

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> done;
};

// Anything a sequence can wait on until it reports done (async scene loads, for one).
class AsyncWaitable {
public:
    virtual ~AsyncWaitable() = default;
    virtual bool isDone() const = 0;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Child };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitState {
        WaitKind kind = WaitKind::None;
        float remaining = 0.0f;
        std::uint64_t frameSet = 0;
        std::function<bool()> until;
    };

    struct promise_type {
        WaitState wait;
        Handle child;  // a nested routine this one waits on; owned here

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }

        struct Suspend {
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(WaitRealSeconds w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(EndOfFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(std::shared_ptr<AsyncWaitable> op);
        template <class T>
        Suspend await_transform(std::shared_ptr<T> op) {
            return await_transform(std::static_pointer_cast<AsyncWaitable>(std::move(op)));
        }
        Suspend await_transform(Routine&& nested);
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }
    Handle handle() const { return h_; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Advances a routine (and its nested children) by one scheduler visit. Returns true once the
// routine has finished. `endOfFrame` selects the end-of-frame visit.
bool StepRoutine(Routine::Handle h, bool endOfFrame, float gameDelta, float realDelta, std::uint64_t frame);
// Runs a freshly created routine up to its first wait.
void StartRoutine(Routine::Handle h, std::uint64_t frame);

}  // namespace hm
