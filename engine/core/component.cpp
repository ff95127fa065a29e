/*
 * Passes a component's delayed calls and sequences to its scene, with the component as their
 * owner. The scene, runtime and clock are all reached through the owning object, so that pointer
 * must be set first.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace sk {

// Reports +1 or -1 to the object; a component with neither stay hook, or without an object yet,
// reports nothing.
void Component::count_stay_hooks(bool on) {
    if (object_ && (has_trigger_stay_ || has_collision_stay_))
        object_->count_stay_hooks(*this, on ? 1 : -1);
}

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Runtime& Component::runtime() const { return object_->scene().runtime(); }
const Clock& Component::clock() const { return runtime().clock(); }

bool Component::live() const {
    return enabled_ && !object_->marked_for_removal() && object_->active_in_hierarchy();
}

void Component::invoke(std::string name, float delay, std::function<void()> fn) {
    // The due time is absolute game time: a delay of 0.5 asked for at 10.0 is due at 10.5, however
    // long that takes in real time.
    scene().add_delayed(*this, std::move(name), clock().time() + delay, std::move(fn));
}

void Component::cancel_invoke(std::string_view name) { scene().cancel_delayed(*this, name); }

bool Component::is_invoking(std::string_view name) const { return scene().has_delayed(*this, name); }

void Component::start_sequence(Sequence sequence) {
    if (sequence.done())
        return;
    scene().add_sequence(*this, sequence.release());
}

void Component::stop_all_sequences() { scene().stop_sequences(*this); }

WaitAwaiter Component::wait(float game_seconds) const { return {clock(), WaitKind::GameTime, game_seconds}; }
WaitAwaiter Component::wait_realtime(float real_seconds) const {
    return {clock(), WaitKind::RealTime, real_seconds};
}
WaitAwaiter Component::next_frame() const { return {clock(), WaitKind::Frame, 0.0}; }

} // namespace sk
