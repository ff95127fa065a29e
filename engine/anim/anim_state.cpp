/*
 * Fills in the description of one animation state; nothing is played here. Each method stores its
 * argument and returns the state, so calls chain. The tween methods all go through add, which
 * packs the values into a vec4 and appends them in call order. Animator applies tweens in that
 * order, so of two that write the same property at the same time the later one wins.
 */
#include "engine/anim/anim_state.h"

#include <algorithm>

namespace sk {

AnimState& AnimState::duration(float seconds) {
    // A length of 0 is allowed: a state that does not loop then finishes as soon as it is entered.
    duration_ = std::max(seconds, 0.f);
    return *this;
}

AnimState& AnimState::looping(bool on) {
    looping_ = on;
    return *this;
}

AnimState& AnimState::realtime(bool on) {
    realtime_ = on;
    return *this;
}

AnimState& AnimState::ease(Ease curve) {
    ease_ = curve;
    return *this;
}

// An empty from makes Animator read the start value from the target on entry. Add tweens before
// the state is entered, since Animator sizes its data per tween at that moment.
AnimState& AnimState::add(AnimProperty property, std::optional<glm::vec4> from, glm::vec4 to,
                          TweenOptions options) {
    Tween t;
    t.property = property;
    t.from = from;
    t.to = to;
    t.options = std::move(options);
    tweens_.push_back(std::move(t));
    return *this;
}

AnimState& AnimState::move(glm::vec2 from, glm::vec2 to, TweenOptions options) {
    // Only x and y count; the target keeps its own z when the value is written.
    return add(AnimProperty::Position, glm::vec4(from, 0.f, 0.f), glm::vec4(to, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::move_to(glm::vec2 to, TweenOptions options) {
    return add(AnimProperty::Position, std::nullopt, glm::vec4(to, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::scale(glm::vec2 from, glm::vec2 to, TweenOptions options) {
    return add(AnimProperty::Scale, glm::vec4(from, 0.f, 0.f), glm::vec4(to, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::scale_to(glm::vec2 to, TweenOptions options) {
    return add(AnimProperty::Scale, std::nullopt, glm::vec4(to, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::rotate(float from_degrees, float to_degrees, TweenOptions options) {
    // Degrees are blended as plain numbers: 350 to 10 passes through 180 halfway and does not take
    // the short way round.
    return add(AnimProperty::Rotation, glm::vec4(from_degrees, 0.f, 0.f, 0.f), glm::vec4(to_degrees, 0.f, 0.f, 0.f),
               std::move(options));
}
AnimState& AnimState::rotate_to(float to_degrees, TweenOptions options) {
    return add(AnimProperty::Rotation, std::nullopt, glm::vec4(to_degrees, 0.f, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::fade(float from, float to, TweenOptions options) {
    return add(AnimProperty::Opacity, glm::vec4(from, 0.f, 0.f, 0.f), glm::vec4(to, 0.f, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::fade_to(float to, TweenOptions options) {
    return add(AnimProperty::Opacity, std::nullopt, glm::vec4(to, 0.f, 0.f, 0.f), std::move(options));
}
AnimState& AnimState::tint(glm::vec4 from, glm::vec4 to, TweenOptions options) {
    return add(AnimProperty::Color, from, to, std::move(options));
}
AnimState& AnimState::tint_to(glm::vec4 to, TweenOptions options) {
    return add(AnimProperty::Color, std::nullopt, to, std::move(options));
}
AnimState& AnimState::value(std::function<void(float)> setter, float from, float to, TweenOptions options) {
    // A start value is required here, because Animator cannot read one for Value and skips tweens
    // without it.
    add(AnimProperty::Value, glm::vec4(from, 0.f, 0.f, 0.f), glm::vec4(to, 0.f, 0.f, 0.f), std::move(options));
    tweens_.back().setter = std::move(setter);
    return *this;
}

AnimState& AnimState::event(float at, std::function<void()> fn) {
    // A negative time becomes 0 and fires on entry. An event later than the state's duration does
    // not fire.
    events_.push_back({std::max(at, 0.f), std::move(fn)});
    return *this;
}

AnimState& AnimState::then(std::string next) {
    // The name is looked up when the state ends, so that state may be defined later.
    next_ = std::move(next);
    return *this;
}

AnimState& AnimState::on_trigger(std::string trigger, std::string target) {
    // Transitions are tried in the order they were added.
    transitions_.push_back({std::move(trigger), std::move(target)});
    return *this;
}

} // namespace sk
