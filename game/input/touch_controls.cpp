#include "game/input/touch_controls.h"

#include <string>

#include "game/input/bindings.h"

namespace sk::game::input {

ui::OnScreenLayout touch_layout(std::function<void()> on_dash) {
    ui::OnScreenLayout layout;
    layout.stick = ui::OnScreenStickDef{.horizontal_axis = std::string(kHorizontal)};
    // Offsets from the canvas' bottom right corner; the most used button (jump) is the largest
    // and nearest the thumb's resting place.
    layout.buttons = {
        {.name = std::string(kJumpButton),
         .label = "JUMP",
         .offset = {-190.f, -200.f},
         .diameter = 240.f,
         .button = std::string(kJump)},
        {.name = std::string(kFireButton),
         .label = "FIRE",
         .offset = {-470.f, -150.f},
         .diameter = 210.f,
         .axis = std::string(kFire)},
        {.name = std::string(kDashButton),
         .label = "DASH",
         .offset = {-200.f, -440.f},
         .diameter = 170.f,
         .on_press = std::move(on_dash)},
        {.name = std::string(kPickUpButton),
         .label = "PICK UP",
         .offset = {-450.f, -400.f},
         .diameter = 150.f,
         .axis = std::string(kPickUp)},
    };
    return layout;
}

ui::OnScreenControls add_touch_controls(Scene& scene, std::function<void()> on_dash) {
    return ui::add_on_screen_controls(scene, touch_layout(std::move(on_dash)));
}

} // namespace sk::game::input
