#pragma once
// Which physical controls make which named axes and buttons. The engine binds nothing by itself:
// the game hands its table to the input devices (install_input_devices), and a table may be
// swapped at any time (set_bindings). An empty table is valid; devices then write only touches
// and the pointer, and what on-screen controls feed.
//
//   InputBindings b;
//   b.axes.push_back({.axis = "Throttle", .negative = {key(SDL_SCANCODE_S)},
//                     .positive = {key(SDL_SCANCODE_W)}, .analog = {SDL_CONTROLLER_AXIS_LEFTY}});
//   b.buttons.push_back({.button = "Horn", .held_by = {key(SDL_SCANCODE_H),
//   controller_button(SDL_CONTROLLER_BUTTON_A)}});
//
// Every source (the keyboard, each controller, each feeding control) is read on its own; an axis
// takes the value of largest magnitude among the sources and a button is held while any source
// holds it. So a key pushing left and a stick pushing right give the larger push, not nothing.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

namespace sk {

/// One physical control that is either held or not.
struct InputControl {
    enum class Kind {
        Key,               ///< by scancode: the key's place, whatever the layout prints on it
        ControllerButton,  ///< a game controller button (d-pad included)
        ControllerTrigger, ///< a game controller trigger pulled past its threshold
    };
    Kind kind = Kind::Key;
    int code = 0;
};

constexpr InputControl key(SDL_Scancode code) {
    return {InputControl::Kind::Key, code};
}
constexpr InputControl controller_button(SDL_GameControllerButton button) {
    return {InputControl::Kind::ControllerButton, button};
}
constexpr InputControl controller_trigger(SDL_GameControllerAxis trigger) {
    return {InputControl::Kind::ControllerTrigger, trigger};
}

struct InputBindings {
    struct Axis {
        std::string axis{};
        /// -1 while any of these is held, +1 while any positive one is; both or neither: 0.
        std::vector<InputControl> negative{};
        std::vector<InputControl> positive{};
        /// Controller sticks (-1 to 1 past the dead zone) and triggers (0 to 1 past their
        /// threshold) that set the axis by how far they are moved.
        std::vector<SDL_GameControllerAxis> analog{};
    };
    struct Button {
        std::string button{};
        /// Held while any of these is held.
        std::vector<InputControl> held_by{};
    };
    std::vector<Axis> axes{};
    std::vector<Button> buttons{};
};

/// The values of named axes and buttons gathered from several sources in one frame.
class InputValues {
  public:
    /// Keeps the value of largest magnitude given for the axis (the first one on a tie).
    void axis(std::string_view name, float value);
    /// Held when any source holds it.
    void button(std::string_view name, bool held);

    const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
    const std::map<std::string, bool, std::less<>>& buttons() const { return buttons_; }

  private:
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> buttons_;
};

/// What one source makes of the table, added to `out`. `held` says whether the source holds a
/// control (false for controls it does not have); `analog` reads one of its controller axes
/// (null for a source without any).
void read_bindings(const InputBindings& bindings, const std::function<bool(InputControl)>& held,
                   const std::function<float(SDL_GameControllerAxis)>& analog, InputValues& out);

} // namespace sk
