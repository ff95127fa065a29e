#pragma once
// What the player is doing with the controls this frame: named axes and buttons, touches and the
// pointer. Devices (keyboard, mouse, touch, gamepad, on-screen controls) write it; so do tests and
// the bot. Components read it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"

namespace sk {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The kind of device a player last pressed or moved something on.
enum class InputDevice { None, Keyboard, Mouse, Touch, Controller };

struct Touch {
    long long finger_id = 0;
    TouchPhase phase = TouchPhase::Began;
    /// Window pixels, origin at the bottom left (y up), as screen-to-world conversion expects.
    glm::vec2 position{0.f};
};

class InputState final : public RuntimeService {
public:
    /// An axis from -1 to 1 (values outside are clamped); unknown axes read 0.
    float axis(std::string_view name) const;
    void set_axis(std::string_view name, float value);

    /// Held now.
    bool button(std::string_view name) const;
    /// Went down during this frame.
    bool button_down(std::string_view name) const;
    /// Went up during this frame.
    bool button_up(std::string_view name) const;
    void set_button(std::string_view name, bool held);

    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touch_count() const { return touches_.size(); }
    /// The first touch; only valid when touch_count() > 0.
    const Touch& touch(std::size_t i = 0) const { return touches_.at(i); }
    void set_touches(std::vector<Touch> touches) { touches_ = std::move(touches); }

    /// Pointer (mouse) position in window pixels, origin bottom left, and its primary button.
    glm::vec2 pointer_position() const { return pointer_; }
    void set_pointer_position(glm::vec2 p) { pointer_ = p; }
    bool pointer_held() const { return pointer_held_; }
    bool pointer_down() const { return pointer_down_; }
    void set_pointer_held(bool held);

    /// What the player last used (None until the devices saw something); the devices write it, so
    /// what tests and the bot write directly leaves it alone. A mouse moving counts, and so does a
    /// controller's stick pushed past its dead zone.
    InputDevice last_device() const { return last_device_; }
    void set_last_device(InputDevice d) { last_device_ = d; }
    /// The real mouse moved during this frame (not a finger standing in for it).
    bool mouse_moved() const { return mouse_moved_; }
    void set_mouse_moved() { mouse_moved_ = true; }

    /// Clears everything held (a scene change or a lost window focus).
    void clear();

    void end_frame() override;

private:
    struct Button {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    std::vector<Touch> touches_;
    glm::vec2 pointer_{0.f};
    bool pointer_held_ = false;
    bool pointer_down_ = false;
    InputDevice last_device_ = InputDevice::None;
    bool mouse_moved_ = false;
};

} // namespace sk
