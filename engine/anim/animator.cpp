/*
 * Plays one named state at a time, writing its tweens to the animator's object or to named
 * descendants. play and a matching trigger enter a state at once: enter records targets and start
 * values and shows time 0. From the next frame, on_update moves the time forward through advance,
 * which applies values and fires events. An event function may itself start another state, so
 * enter raises generation_, and code that has fired events stops when the number has changed.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/tintable.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sk {

namespace {

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. The root itself is not considered.
Object* find_descendant(const Object& root, std::string_view name) {
    for (Object* c : root.transform().children()) {
        if (c->name() == name)
            return c;
        if (Object* found = find_descendant(*c, name))
            return found;
    }
    return nullptr;
}

// Returns nothing when the object has no Tintable to read, or for Value, which has no readable
// source; apply then skips the tween.
std::optional<glm::vec4> read(Object& o, AnimProperty p) {
    const Transform& tr = o.transform();
    switch (p) {
    case AnimProperty::Position:
        return glm::vec4(tr.local_position().x, tr.local_position().y, 0.f, 0.f);
    case AnimProperty::Scale:
        return glm::vec4(tr.local_scale().x, tr.local_scale().y, 0.f, 0.f);
    case AnimProperty::Rotation:
        return glm::vec4(tr.local_rotation(), 0.f, 0.f, 0.f);
    case AnimProperty::Opacity:
        if (auto* t = o.get<Tintable>())
            return glm::vec4(t->opacity(), 0.f, 0.f, 0.f);
        return std::nullopt;
    case AnimProperty::Color:
        if (auto* t = o.get<Tintable>())
            return t->color();
        return std::nullopt;
    case AnimProperty::Value:
        return std::nullopt;
    }
    return std::nullopt;
}

void write(Object& o, const Tween& tw, glm::vec4 v) {
    Transform& tr = o.transform();
    switch (tw.property) {
    case AnimProperty::Position:
        tr.set_local_position({v.x, v.y, tr.local_position().z});
        break;
    case AnimProperty::Scale:
        tr.set_local_scale({v.x, v.y, tr.local_scale().z});
        break;
    case AnimProperty::Rotation:
        tr.set_local_rotation(v.x);
        break;
    case AnimProperty::Opacity:
        if (auto* t = o.get<Tintable>())
            t->set_opacity(v.x);
        break;
    case AnimProperty::Color:
        if (auto* t = o.get<Tintable>())
            t->set_color(v);
        break;
    case AnimProperty::Value:
        if (tw.setter)
            tw.setter(v.x);
        break;
    }
}

} // namespace

// Finds the state or creates it. States are held by pointer, so a returned reference stays valid
// while more are added.
AnimState& Animator::state(std::string_view name) {
    for (auto& s : states_)
        if (s->name() == name)
            return *s;
    states_.push_back(std::make_unique<AnimState>(std::string(name)));
    return *states_.back();
}

const AnimState* Animator::find_state(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

Animator& Animator::any_state_on_trigger(std::string trigger, std::string target) {
    any_state_.push_back({std::move(trigger), std::move(target)});
    return *this;
}

const std::string& Animator::current_state() const {
    static const std::string none;
    return current_ ? states_[*current_]->name() : none;
}

float Animator::normalized_time() const {
    if (!current_)
        return 0.f;
    const float d = states_[*current_]->length();
    if (finished_ || d <= 0.f)
        return finished_ ? 1.f : 0.f;
    // Counts whole runs plus the fraction of the current one: two finished loops of 0.5 s and 0.1
    // s into the third give 2.2.
    return static_cast<float>(runs_) + elapsed_ / d;
}

void Animator::play(std::string_view name) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i]->name() == name) {
            // Playing the current state restarts it. An unknown name leaves the current state
            // running.
            enter(i);
            return;
        }
    log::warning("Animator: no state \"" + std::string(name) + "\" on " + object().name());
}

void Animator::set_trigger(std::string_view trigger) {
    // A trigger is held at most once, and stays pending until a transition takes it or it is
    // reset.
    if (!trigger_pending(trigger))
        triggers_.emplace_back(trigger);
    take_trigger();
}

void Animator::reset_trigger(std::string_view trigger) { std::erase(triggers_, trigger); }

bool Animator::trigger_pending(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

bool Animator::take_trigger() {
    if (triggers_.empty())
        return false;
    auto try_list = [&](const std::vector<AnimTransition>& list, bool from_any) {
        for (const AnimTransition& tr : list) {
            if (!trigger_pending(tr.trigger))
                continue;
            // An any-state transition does not restart the state it leads to; a state's own
            // transition may.
            if (from_any && current_ && states_[*current_]->name() == tr.target)
                continue;
            if (!find_state(tr.target))
                continue;
            // Cleared before play, because an event fired on entry may look at the triggers again
            // and would take this one twice.
            reset_trigger(tr.trigger);
            play(tr.target);
            return true;
        }
        return false;
    };
    // The current state's own transitions go before the any-state ones, and one call takes one
    // transition.
    if (current_ && try_list(states_[*current_]->transitions(), false))
        return true;
    return try_list(any_state_, true);
}

// Targets are kept as ids, so one removed later is simply not found; 0 stands for a missing
// descendant.
std::uint64_t Animator::resolve_target(const Tween& t) const {
    if (t.options.child().empty())
        return object().id();
    Object* o = find_descendant(object(), t.options.child());
    return o ? o->id() : 0;
}

void Animator::enter(std::size_t index) {
    played_ = true;
    ++generation_;
    current_ = index;
    elapsed_ = 0.f;
    runs_ = 0;
    finished_ = false;
    entered_frame_ = clock().frame_count();

    const AnimState& s = *states_[index];
    const auto& tweens = s.tweens();
    running_.assign(tweens.size(), Running{});
    waits_for_earlier_.assign(tweens.size(), false);
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        running_[i].target_id = resolve_target(tweens[i]);
        // A delayed tween normally holds its start value. If an earlier tween drives the same
        // property of the same target, that would overwrite it, so the later one stays silent
        // until its delay has passed.
        for (std::size_t j = 0; j < i; ++j)
            if (tweens[j].property == tweens[i].property && tweens[j].options.child() == tweens[i].options.child())
                waits_for_earlier_[i] = true;
    }
    // Start values are read before anything is written, so chained "to" tweens of one property
    // all start from where the target stood.
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        if (tweens[i].from)
            continue;
        if (Object* o = scene().find_by_id(running_[i].target_id))
            running_[i].start = read(*o, tweens[i].property);
    }
    const std::uint64_t gen = generation_;
    apply(0.f);
    // The window starts below 0 so that events at 0 are included.
    fire_events(-1.f, 0.f);
    if (gen != generation_)
        return;
    // With no time to run, the state ends here, and a chain of such states is passed through in
    // one call.
    if (s.length() <= 0.f && !s.is_looping()) {
        finished_ = true;
        if (!s.next().empty())
            play(s.next());
    }
}

void Animator::apply(float time) {
    if (!current_)
        return;
    const AnimState& s = *states_[*current_];
    const auto& tweens = s.tweens();
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        const Tween& tw = tweens[i];
        const float delay = tw.options.delay();
        if (time < delay && waits_for_earlier_[i])
            continue;
        // Without a length the tween fills the rest of the state: 0.3 s with a delay of 0.1 leaves
        // 0.2.
        const float length = tw.options.length() >= 0.f ? tw.options.length() : s.length() - delay;
        // The ratio is not clamped: at 0.05 s, with delay 0.1 and length 0.2, it is -0.25, so
        // holding the end values is left to ease. A length of 0 jumps at the delay.
        const float linear = length > 0.f ? (time - delay) / length : (time >= delay ? 1.f : 0.f);
        const float k = ease(tw.options.curve().value_or(s.default_ease()), linear);
        const std::optional<glm::vec4> from = tw.from ? tw.from : running_[i].start;
        if (!from)
            continue;  // nothing to animate on that target
        Object* o = scene().find_by_id(running_[i].target_id);
        if (!o || o->marked_for_removal())
            continue;
        write(*o, tw, *from + (tw.to - *from) * k);
    }
}

void Animator::fire_events(float after, float up_to) {
    if (!current_)
        return;
    const std::uint64_t gen = generation_;
    const AnimState& s = *states_[*current_];
    for (const auto& e : s.events()) {
        // The window excludes its start and includes its end, so an event on the border of two
        // steps fires once. Events fire in the order added, not by time.
        if (e.at > after && e.at <= up_to && e.fn) {
            e.fn();
            if (gen != generation_)
                return;
        }
    }
}

void Animator::advance(float seconds) {
    // Entering a state has already shown its time 0, so this step's seconds are not added to it.
    if (take_trigger())
        return;
    if (!current_ || finished_ || seconds <= 0.f)
        return;
    const AnimState& s = *states_[*current_];
    const std::uint64_t gen = generation_;
    const float d = s.length();
    float prev = elapsed_;
    elapsed_ += seconds;
    if (s.is_looping()) {
        // A loop of length 0 must leave here, as subtracting 0 below would never end.
        if (d <= 0.f) {
            elapsed_ = 0.f;
            apply(0.f);
            return;
        }
        // One long step may cross several ends: with d 0.5, from 0.4 by 0.8, two runs finish and
        // 0.2 remains, each run firing its events.
        while (elapsed_ >= d) {
            fire_events(prev, d);
            if (gen != generation_)
                return;
            elapsed_ -= d;
            ++runs_;
            prev = -1.f;  // events at 0 fire again on the next run
        }
        fire_events(prev, elapsed_);
        if (gen != generation_)
            return;
        // Written after the events, so a state that an event has just replaced does not overwrite
        // the new one's values.
        apply(elapsed_);
        return;
    }
    if (elapsed_ >= d) {
        // Pinned to the end so that the final values are written exactly, before the events that
        // may depend on them.
        elapsed_ = d;
        apply(d);
        fire_events(prev, d);
        if (gen != generation_)
            return;
        // Set only after the generation check, or a state started by an event would be marked as
        // finished.
        finished_ = true;
        if (!s.next().empty())
            play(s.next());
        return;
    }
    apply(elapsed_);
    fire_events(prev, elapsed_);
}

void Animator::on_started() {
    // A state played before the start is kept instead of being replaced by the default.
    if (played_ || states_.empty())
        return;
    if (!default_state_.empty())
        play(default_state_);
    else
        enter(0);
}

void Animator::on_update() {
    if (!current_)
        return;
    // A state played during this frame shows its first values this frame, whichever component
    // ran first.
    if (entered_frame_ == clock().frame_count()) {
        // Time stands still in the frame of entry, but triggers are still answered.
        take_trigger();
        return;
    }
    const AnimState& s = *states_[*current_];
    advance(s.is_realtime() ? clock().real_delta_time() : clock().delta_time());
}

} // namespace sk
