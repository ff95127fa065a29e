#pragma once
// Timed sequences: C++20 coroutines that wait game seconds, real seconds or one frame.
//
//   sk::Sequence Blink() { while (true) { flip(); co_await wait(0.5f); } }
//   start_sequence(Blink());
//
// A sequence runs at once up to its first wait. The runtime resumes due sequences once per frame,
// after the delayed calls. A wait of 0 or less lasts until the next frame. Stopping a component's
// sequences destroys their frames; a sequence never outlives its component or its scene.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/coroutine.h"

namespace sk {

class Clock;

enum class WaitKind { None, GameTime, RealTime, Frame };

struct WakeCondition {
    WaitKind kind = WaitKind::None;
    double due = 0.0;             // in the clock of the kind
    std::uint64_t min_frame = 0;  // never earlier than this frame
};

class Sequence final {
public:
    struct promise_type {
        WakeCondition wake;
        Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        // Frames come from a pool of the thread's, so that starting a sequence allocates nothing
        // once as many have run at a time before (a sequence ends on the thread that began it).
        static void* operator new(std::size_t bytes);
        static void operator delete(void* frame, std::size_t bytes) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// What `co_await` takes: made by Component::wait, wait_realtime and next_frame.
class WaitAwaiter final {
public:
    WaitAwaiter(const Clock& clock, WaitKind kind, double seconds) : clock_(&clock), kind_(kind), seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    const Clock* clock_;
    WaitKind kind_;
    double seconds_;
};

} // namespace sk
