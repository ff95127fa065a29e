#pragma once
// An animation controller: named states of property tweens, played by name or reached through
// named triggers. States are defined in code when the scene is built (see anim_state.h).
//
//   auto& anim = panel.add<sk::Animator>();
//   anim.state("AboutScreenAnim").duration(0.4f).ease(sk::Ease::OutCubic).fade(0.f, 1.f)
//       .scale({0.8f, 0.8f}, {1.f, 1.f});
//   anim.play("AboutScreenAnim");
//
// Playing a state starts it at once from its beginning (its first values are applied in the
// same call), even when it is the state already playing. A state that ends holds its last values
// and writes nothing more, so components may change those properties afterwards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/anim_state.h"
#include "engine/core/component.h"

namespace sk {

class Animator final : public Component {
public:
    /// The state of that name, added (empty, 1 second) when it does not exist yet.
    AnimState& state(std::string_view name);
    const AnimState* find_state(std::string_view name) const;
    /// A transition taken from whichever state plays (but not into the state already playing).
    Animator& any_state_on_trigger(std::string trigger, std::string target);
    /// Played when the animator starts, unless a state was played before; the first state added
    /// is the default when none is named.
    void set_default_state(std::string name) { default_state_ = std::move(name); }

    /// Starts the state from its beginning. An unknown name logs a warning and changes nothing.
    void play(std::string_view name);
    /// Stays set until a transition of the playing state (or of any state) takes it.
    void set_trigger(std::string_view trigger);
    void reset_trigger(std::string_view trigger);
    bool trigger_pending(std::string_view trigger) const;

    /// The playing (or last played) state's name; empty before anything played.
    const std::string& current_state() const;
    bool is_in_state(std::string_view name) const { return current_state() == name; }
    /// Seconds into the current run of the state.
    float state_time() const { return elapsed_; }
    /// Runs done so far plus the fraction of the current one (1 once a state that does not
    /// loop has ended).
    float normalized_time() const;
    /// A state that does not loop has reached its end.
    bool state_finished() const { return finished_; }

    /// Moves the playing state on by `seconds` of its own clock; on_update calls it.
    void advance(float seconds);

    void on_started() override;
    void on_update() override;

private:
    struct Running {
        std::optional<glm::vec4> start;  // the target's value at entry, for tweens without `from`
        std::uint64_t target_id = 0;     // 0: the target could not be found
    };

    void enter(std::size_t index);
    void apply(float time);
    void fire_events(float after, float up_to);
    bool take_trigger();
    std::uint64_t resolve_target(const Tween& t) const;

    std::vector<std::unique_ptr<AnimState>> states_;
    std::vector<AnimTransition> any_state_;
    std::vector<std::string> triggers_;
    std::string default_state_;
    std::optional<std::size_t> current_;
    std::vector<Running> running_;
    std::vector<bool> waits_for_earlier_;  // per tween: an earlier tween drives the same property
    float elapsed_ = 0.f;
    int runs_ = 0;
    bool finished_ = false;
    bool played_ = false;
    std::uint64_t entered_frame_ = 0;
    std::uint64_t generation_ = 0;  // bumps on every play, so callbacks that play stop old loops
};

} // namespace sk
