#pragma once
// One named state of an Animator: tweens of properties over a duration, plus where to go next.
//
//   animator.state("PointAnim").duration(0.3f)
//       .scale({1.f, 1.f}, {1.4f, 1.4f}, tween::over(0.1f).eased(Ease::OutQuad))
//       .scale({1.4f, 1.4f}, {1.f, 1.f}, tween::after(0.1f));
//   animator.state("Idle").on_trigger("Trigger", "Cover");
//   animator.state("Cover").realtime().fade(0.f, 1.f);
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/ease.h"

namespace sk {

enum class AnimProperty {
    /// The local position's x and y (z is kept). For widgets this is the anchored offset.
    Position,
    /// The local scale's x and y (z is kept).
    Scale,
    /// The local rotation in degrees.
    Rotation,
    /// Tintable::opacity of the target.
    Opacity,
    /// Tintable::color of the target.
    Color,
    /// A float handed to a setter of the state's owner.
    Value,
};

/// When and how one tween runs within its state; made with the helpers of sk::tween below.
class TweenOptions final {
public:
    /// Seconds after the state starts before the tween moves (it holds its start value until then).
    TweenOptions& after(float seconds) {
        delay_ = seconds < 0.f ? 0.f : seconds;
        return *this;
    }
    /// Seconds the tween takes; without it the tween runs to the end of the state.
    TweenOptions& over(float seconds) {
        length_ = seconds < 0.f ? 0.f : seconds;
        return *this;
    }
    /// The state's easing unless given.
    TweenOptions& eased(Ease curve) {
        ease_ = curve;
        return *this;
    }
    /// Animates the descendant object of that name instead of the animator's own object.
    TweenOptions& on(std::string child) {
        child_ = std::move(child);
        return *this;
    }

    float delay() const { return delay_; }
    /// Below 0: to the end of the state.
    float length() const { return length_; }
    const std::optional<Ease>& curve() const { return ease_; }
    const std::string& child() const { return child_; }

private:
    float delay_ = 0.f;
    float length_ = -1.f;
    std::optional<Ease> ease_;
    std::string child_;
};

namespace tween {
inline TweenOptions after(float seconds) { return TweenOptions().after(seconds); }
inline TweenOptions over(float seconds) { return TweenOptions().over(seconds); }
inline TweenOptions eased(Ease curve) { return TweenOptions().eased(curve); }
inline TweenOptions on(std::string child) { return TweenOptions().on(std::move(child)); }
} // namespace tween

struct Tween {
    AnimProperty property = AnimProperty::Position;
    TweenOptions options;
    /// Nothing: start from the value the target has when the state starts.
    std::optional<glm::vec4> from;
    glm::vec4 to{0.f};
    /// For AnimProperty::Value.
    std::function<void(float)> setter;
};

struct AnimTransition {
    std::string trigger;
    std::string target;
};

class AnimState final {
public:
    explicit AnimState(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    /// Seconds of one run (default 1); a looping state starts over after it.
    AnimState& duration(float seconds);
    float length() const { return duration_; }
    AnimState& looping(bool on = true);
    bool is_looping() const { return looping_; }
    /// Runs on real seconds, so it moves while the game time scale is 0 (default: game seconds).
    AnimState& realtime(bool on = true);
    bool is_realtime() const { return realtime_; }
    /// Easing of the tweens that do not name their own (default linear).
    AnimState& ease(Ease curve);
    Ease default_ease() const { return ease_; }

    AnimState& move(glm::vec2 from, glm::vec2 to, TweenOptions options = {});
    AnimState& move_to(glm::vec2 to, TweenOptions options = {});
    AnimState& scale(glm::vec2 from, glm::vec2 to, TweenOptions options = {});
    AnimState& scale_to(glm::vec2 to, TweenOptions options = {});
    AnimState& rotate(float from_degrees, float to_degrees, TweenOptions options = {});
    AnimState& rotate_to(float to_degrees, TweenOptions options = {});
    AnimState& fade(float from, float to, TweenOptions options = {});
    AnimState& fade_to(float to, TweenOptions options = {});
    AnimState& tint(glm::vec4 from, glm::vec4 to, TweenOptions options = {});
    AnimState& tint_to(glm::vec4 to, TweenOptions options = {});
    AnimState& value(std::function<void(float)> setter, float from, float to, TweenOptions options = {});

    /// Calls fn once per run when the state's time passes `at` seconds (at 0: when it starts).
    AnimState& event(float at, std::function<void()> fn);
    /// A state that does not loop plays `next` when it ends.
    AnimState& then(std::string next);
    const std::string& next() const { return next_; }
    /// Setting `trigger` while this state plays moves to `target`.
    AnimState& on_trigger(std::string trigger, std::string target);

    const std::vector<Tween>& tweens() const { return tweens_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    struct Event {
        float at;
        std::function<void()> fn;
    };
    const std::vector<Event>& events() const { return events_; }

private:
    AnimState& add(AnimProperty property, std::optional<glm::vec4> from, glm::vec4 to, TweenOptions options);

    std::string name_;
    float duration_ = 1.f;
    bool looping_ = false;
    bool realtime_ = false;
    Ease ease_ = Ease::Linear;
    std::vector<Tween> tweens_;
    std::vector<AnimTransition> transitions_;
    std::vector<Event> events_;
    std::string next_;
};

} // namespace sk
