/*
 * Builds the table that ties keys and controller controls to the axis and button names read by the
 * game and its menus. Several physical controls serve both sets of names, so a change to a game
 * entry often needs a look at the matching focus entry.
 */
#include "game/input/bindings.h"

#include "engine/ui/focus_navigator.h"

namespace sk::game::input {

InputBindings bindings() {
    InputBindings b;
    // An axis has controls for its negative side, its positive side and analog sources; kFire and
    // kPickUp have no negative side. The right trigger feeds kFire as an analog source, while the
    // left one is listed among kPickUp's held controls. On kFocusVertical up is negative, which
    // agrees with SDL's stick, whose Y grows downward.
    b.axes = {
        {.axis = std::string(kHorizontal),
         .negative = {key(SDL_SCANCODE_A), key(SDL_SCANCODE_LEFT),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         .positive = {key(SDL_SCANCODE_D), key(SDL_SCANCODE_RIGHT),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         .analog = {SDL_CONTROLLER_AXIS_LEFTX}},
        {.axis = std::string(kFire),
         .positive = {key(SDL_SCANCODE_J), key(SDL_SCANCODE_K)},
         .analog = {SDL_CONTROLLER_AXIS_TRIGGERRIGHT}},
        {.axis = std::string(kPickUp),
         .positive = {key(SDL_SCANCODE_E), controller_button(SDL_CONTROLLER_BUTTON_Y),
                      controller_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT)}},
        {.axis = std::string(ui::kFocusHorizontal),
         .negative = {key(SDL_SCANCODE_LEFT), key(SDL_SCANCODE_A),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         .positive = {key(SDL_SCANCODE_RIGHT), key(SDL_SCANCODE_D),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         .analog = {SDL_CONTROLLER_AXIS_LEFTX}},
        {.axis = std::string(ui::kFocusVertical),
         .negative = {key(SDL_SCANCODE_UP), key(SDL_SCANCODE_W),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_UP)},
         .positive = {key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_S),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
         .analog = {SDL_CONTROLLER_AXIS_LEFTY}},
    };
    // One press can hold two names at once: Space and controller A give kJump and kFocusPress,
    // controller B gives kDash and kFocusBack. W and Up likewise jump here and move kFocusVertical
    // above.
    b.buttons = {
        {.button = std::string(kJump),
         .held_by = {key(SDL_SCANCODE_SPACE), key(SDL_SCANCODE_W), key(SDL_SCANCODE_UP),
                     controller_button(SDL_CONTROLLER_BUTTON_A)}},
        {.button = std::string(kDash),
         .held_by = {key(SDL_SCANCODE_LSHIFT), key(SDL_SCANCODE_L),
                     controller_button(SDL_CONTROLLER_BUTTON_B), controller_button(SDL_CONTROLLER_BUTTON_X)}},
        {.button = std::string(kPause), .held_by = {controller_button(SDL_CONTROLLER_BUTTON_START)}},
        {.button = std::string(ui::kFocusPress),
         .held_by = {key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_KP_ENTER), key(SDL_SCANCODE_SPACE),
                     controller_button(SDL_CONTROLLER_BUTTON_A)}},
        {.button = std::string(ui::kFocusBack), .held_by = {controller_button(SDL_CONTROLLER_BUTTON_B)}},
    };
    return b;
}

} // namespace sk::game::input
