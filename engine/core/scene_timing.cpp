#include "engine/core/scene.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/runtime.h"

// The scene's clockwork: delayed calls by name and timed sequences.
namespace sk {

namespace {
// Waits are given in float seconds (0.2f is 0.2000000030): a wait that ends on a frame boundary
// must end on that frame.
constexpr double kTimeEpsilon = 1e-6;
}

bool Scene::is_due(const WakeCondition& w) const {
    const Clock& clock = runtime_->clock();
    if (clock.frame_count() < w.min_frame)
        return false;
    switch (w.kind) {
    case WaitKind::GameTime:
        return clock.time() + kTimeEpsilon >= w.due;
    case WaitKind::RealTime:
        return clock.real_time() + kTimeEpsilon >= w.due;
    case WaitKind::Frame:
    case WaitKind::None:
        return true;
    }
    return true;
}

void Scene::run_due() {
    const double now = runtime_->clock().time();
    // Delayed calls: take the due ones out first, so that calls they schedule wait for a later frame.
    const std::uint64_t frame = runtime_->clock().frame_count();
    // A call comes due once game time has moved on since it was asked for (a delay of 0 waits for
    // the next frame that advances game time, so none comes due while the time scale is 0).
    // By hand rather than std::stable_partition and std::stable_sort, which take a buffer each
    // frame; `order` is unique, so a plain sort gives the stable order.
    running_delayed_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        Delayed& d = delayed_[i];
        if (d.cancelled || (d.due <= now + kTimeEpsilon && now > d.scheduled_at && frame >= d.min_frame))
            running_delayed_.push_back(std::move(d));
        else if (kept++ != i)
            delayed_[kept - 1] = std::move(d);
    }
    delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(kept), delayed_.end());
    std::sort(running_delayed_.begin(), running_delayed_.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (std::size_t i = 0; i < running_delayed_.size(); ++i) {
        if (running_delayed_[i].cancelled || running_delayed_[i].owner->object().marked_for_removal())
            continue;
        running_delayed_[i].cancelled = true; // one shot
        auto fn = std::move(running_delayed_[i].fn);
        fn();
    }
    running_delayed_.clear();

    // Timed sequences: only those that exist now; new ones already ran to their first wait.
    std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (sequences_[i].killed || sequences_[i].owner->object().marked_for_removal())
            continue;
        Sequence::Handle h = sequences_[i].handle;
        if (!is_due(h.promise().wake))
            continue;
        running_ = h;
        running_killed_ = false;
        h.resume();
        running_ = {};
        if (h.done() || running_killed_) {
            h.destroy();
            sequences_[i].handle = {};
            sequences_[i].killed = true;
        }
    }
    std::erase_if(sequences_, [](const Running& r) { return r.killed; });
}

void Scene::add_delayed(Component& owner, std::string name, double due, std::function<void()> fn) {
    const Clock& clock = runtime_->clock();
    delayed_.push_back(
        {&owner, std::move(name), due, clock.time(), clock.frame_count() + 1, next_order_++, std::move(fn)});
}

void Scene::cancel_delayed(const Component& owner, std::string_view name) {
    for (Delayed& d : delayed_)
        if (d.owner == &owner && d.name == name)
            d.cancelled = true;
    for (Delayed& d : running_delayed_)
        if (d.owner == &owner && d.name == name)
            d.cancelled = true;
}

bool Scene::has_delayed(const Component& owner, std::string_view name) const {
    for (const Delayed& d : delayed_)
        if (!d.cancelled && d.owner == &owner && d.name == name)
            return true;
    return false;
}

void Scene::add_sequence(Component& owner, Sequence::Handle h) {
    if (unloading_) {
        h.destroy();
        return;
    }
    sequences_.push_back({&owner, h});
    ++sequences_started_;
}

void Scene::destroy_sequence(Running& r) {
    if (r.handle && !r.killed) {
        if (r.handle == running_) {
            running_killed_ = true;
            return;
        }
        r.handle.destroy();
    }
    r.handle = {};
    r.killed = true;
}

void Scene::stop_sequences(const Component& owner) {
    for (Running& r : sequences_)
        if (r.owner == &owner)
            destroy_sequence(r);
}

std::size_t Scene::sequence_count() const {
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return !r.killed; }));
}

} // namespace sk
