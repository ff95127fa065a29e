/*
 * Turns one source's controls into named values and merges them with what earlier sources gave.
 * Callers run read_bindings once per source on the same InputValues, which settles conflicts by
 * largest magnitude or by any hold.
 */
#include "engine/input/input_bindings.h"

#include <cmath>

namespace sk {

// A name is entered even at 0, which tells a resting axis from one no source gives. After 0.3, a
// value of -0.8 wins; a later 0.8 then changes nothing.
void InputValues::axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else if (std::fabs(value) > std::fabs(it->second))
        it->second = value;
}

void InputValues::button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end())
        buttons_.emplace(std::string(name), held);
    else
        it->second = it->second || held;
}

void read_bindings(const InputBindings& bindings, const std::function<bool(InputControl)>& held,
                   const std::function<float(SDL_GameControllerAxis)>& analog, InputValues& out) {
    auto any_held = [&](const std::vector<InputControl>& controls) {
        for (const InputControl& c : controls)
            if (held(c))
                return true;
        return false;
    };
    for (const InputBindings::Axis& a : bindings.axes) {
        // The source's own keys and buttons first: a key pair cancels out within one source only.
        out.axis(a.axis, (any_held(a.positive) ? 1.f : 0.f) - (any_held(a.negative) ? 1.f : 0.f));
        if (analog)
            for (SDL_GameControllerAxis control : a.analog)
                out.axis(a.axis, analog(control));
    }
    for (const InputBindings::Button& b : bindings.buttons)
        out.button(b.button, any_held(b.held_by));
}

} // namespace sk
