/*
 * Supplies timed sequences with pooled coroutine frames and, at each wait, writes the
 * WakeCondition that Scene::run_due reads through is_due before it resumes the handle.
 */
#include "engine/core/sequence.h"

#include <exception>

#include "engine/core/block_pool.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace sk {

namespace {
BlockPool& frame_pool() {
    thread_local BlockPool pool;
    return pool;
}
} // namespace

void* Sequence::promise_type::operator new(std::size_t bytes) {
    return frame_pool().allocate(bytes);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
    frame_pool().deallocate(frame, bytes);
}

void Sequence::promise_type::unhandled_exception() noexcept {
    // Errors are not thrown through the game loop; a sequence that throws is a programming fault.
    try {
        // Rethrowing here lets the handlers below recover the type and message for the log before
        // the process ends.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::error(std::string("timed sequence threw: ") + e.what());
    } catch (...) {
        log::error("timed sequence threw");
    }
    std::terminate();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const noexcept {
    WakeCondition& w = h.promise().wake;
    w.min_frame = clock_->frame_count() + 1;
    // A wait of zero or less becomes a Frame wait, for which is_due ignores the clocks: suspended
    // in frame 10, it resumes in frame 11 even if game time stands still.
    if (kind_ == WaitKind::Frame || seconds_ <= 0.0) {
        w.kind = WaitKind::Frame;
        w.due = 0.0;
    } else if (kind_ == WaitKind::RealTime) {
        w.kind = WaitKind::RealTime;
        w.due = clock_->real_time() + seconds_;
    } else {
        w.kind = WaitKind::GameTime;
        w.due = clock_->time() + seconds_;
    }
}

} // namespace sk
