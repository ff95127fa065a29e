#include "game/input/touch_controls.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/controls_by_device.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"

namespace sk::game::input {

ui::OnScreenLayout touch_layout(std::function<void()> on_dash) {
    ui::OnScreenLayout layout;
    layout.root_name = std::string(kControlsRoot); // the HUD finds the controls by it
    // The stick's drag area keeps below the floor line too, so that a thumb on it hides no play.
    layout.stick = ui::OnScreenStickDef{
        .horizontal_axis = std::string(kHorizontal), .area = {760.f, 360.f}, .rest = {0.42f, 0.5f}};
    // Offsets from the screen's bottom right corner. The cluster keeps below the floor line as the
    // arena frames it (canvas y 690 of 1080; a falling player dips to 716 at most), clear of the
    // player and, while the player is on the floor, of the Source and the walls; and right of the
    // death screen's advert button. Jump, the most used, is the largest and nearest the thumb's
    // resting place, fire left of it, dash and pick up (rarely needed) in a row above them.
    layout.buttons = {
        {.name = std::string(kJumpButton),
         .label = "JUMP",
         .offset = {-165.f, -160.f},
         .diameter = 230.f,
         .button = std::string(kJump)},
        {.name = std::string(kFireButton),
         .label = "FIRE",
         .offset = {-430.f, -125.f},
         .diameter = 200.f,
         .axis = std::string(kFire)},
        {.name = std::string(kDashButton),
         .label = "DASH",
         .offset = {-330.f, -295.f},
         .diameter = 150.f,
         .on_press = std::move(on_dash)},
        {.name = std::string(kPickUpButton),
         .label = "PICK UP",
         .offset = {-560.f, -285.f},
         .diameter = 140.f,
         .axis = std::string(kPickUp)},
    };
    return layout;
}

ui::OnScreenControls add_touch_controls(Scene& scene, std::function<void()> on_dash) {
    ui::OnScreenControls controls = ui::add_on_screen_controls(scene, touch_layout(std::move(on_dash)));
    // Drawn only for whoever plays by touch.
    controls.root->add<ui::ControlsByDevice>();
    return controls;
}

} // namespace sk::game::input
