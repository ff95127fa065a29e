#pragma once
// The physical devices behind InputState: keyboard, mouse, touch screen and game controllers, plus
// the on-screen controls that feed values in. It takes SDL events from the window loop (an
// EventSink) and writes the combined values into InputState at the start of every frame.
//
// Which keys and controller controls make which named axes and buttons is the game's binding
// table (input_bindings.h); without one, keys and controllers drive nothing. Touches and the
// pointer need no table: every finger is a touch and the mouse's primary button stands in for one.
//
// A value is written into InputState only when it changes, so a test or the bot may write the
// state directly while the devices are idle. A press that comes and goes between two frames is
// still held for one frame, so a quick tap is never lost.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"
#include "engine/input/game_controllers.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"

namespace sk {

class Runtime;

class InputDevices final : public RuntimeService, public EventSink {
  public:
    /// The state must outlive the devices (both are services of one runtime).
    explicit InputDevices(InputState& state, InputBindings bindings = {});
    ~InputDevices() override = default;
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    /// The table keys and controllers are read through. A value the new table no longer gives
    /// goes back to rest (0, released) in the next frame.
    void set_bindings(InputBindings bindings) { bindings_ = std::move(bindings); }
    const InputBindings& bindings() const { return bindings_; }

    /// Takes note of the event; never uses it up, so widgets see it as well.
    bool handle(const SDL_Event& event) override;
    void begin_frame() override;

    /// The window's size in the units of SDL's mouse events. Kept up to date from window events;
    /// the window loop sets it once at the start (1920x1080 until then).
    glm::vec2 window_size() const { return window_size_; }
    void set_window_size(glm::vec2 size);
    /// Picks the size up from the event's window when the window exists (windowed runs).
    void note_window(const SDL_Event& event);

    /// Values from other controls (on-screen controls), held until changed or released.
    void feed_axis(std::string_view source, std::string_view axis, float value);
    void feed_button(std::string_view source, std::string_view button, bool held);
    void release_source(std::string_view source);

    /// Opens every game controller SDL knows that is not open yet (the window loop's start;
    /// later ones arrive as device events).
    void open_connected_controllers() { controllers_.open_connected(); }
    std::size_t controller_count() const { return controllers_.count(); }

    /// Lets go of every key, button and finger (the window lost focus).
    void release_all();

  private:
    struct Held {
        bool held = false;
        bool tapped = false; // went down since the last frame
        bool on() const { return held || tapped; }
        void set(bool h) {
            if (h && !held)
                tapped = true;
            held = h;
        }
    };
    struct Source {
        std::map<std::string, float, std::less<>> axes;
        std::map<std::string, Held, std::less<>> buttons;
    };
    struct Finger {
        long long id;
        glm::vec2 position; // window units, bottom-left origin
        bool began = true;
        bool ended = false;
        bool moved = false;
        bool reported_end = false;
    };
    void write(const InputValues& values);
    void finger(long long id, int action, glm::vec2 top_left_position);
    bool key(int scancode) const;

    InputState* state_;
    InputBindings bindings_;
    glm::vec2 window_size_{1920.f, 1080.f};
    std::map<int, Held> keys_;
    std::map<std::string, Source, std::less<>> feeds_;
    GameControllers controllers_;
    std::vector<Finger> fingers_;
    bool wrote_touches_ = false;
    glm::vec2 pointer_{0.f};
    bool pointer_moved_ = false;
    bool mouse_moved_ = false;
    InputDevice used_ = InputDevice::None; // the device of the last event that was the player's
    Held pointer_button_;
    std::map<std::string, float, std::less<>> written_axes_;
    std::map<std::string, bool, std::less<>> written_buttons_;
    bool written_pointer_held_ = false;
};

/// Shows or hides the system pointer (the crosshair replaces it); the Screen keeps the state.
void set_pointer_visible(Runtime& runtime, bool visible);

/// Puts the runtime's devices in place with the game's binding table (with their InputState, and
/// registered with EventSinks); when they are in place already, hands them the table. The window
/// loop does this: headless runs have no devices, and widgets and on-screen controls work with
/// whatever devices the runtime has (none: their fingers go unseen).
InputDevices& install_input_devices(Runtime& runtime, InputBindings bindings = {});

} // namespace sk
