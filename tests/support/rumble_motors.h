#pragma once
// A virtual game controller whose rumble motors write down every request SDL passes them, for
// tests of vibration through SDL's own game controller calls.
#include <SDL.h>

#include <utility>
#include <vector>

namespace sk::test_support {

struct Motors {
    std::vector<std::pair<Uint16, Uint16>> calls; // low and high frequency motor, each request
};

inline int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<Motors*>(userdata)->calls.emplace_back(low, high);
    return 0;
}

/// Attaches a virtual game controller, with motors that record into `motors` (none when null).
/// Returns its device index, or a negative number when SDL could not attach it. The motors must
/// outlive the controller: closing it stops them through the handler.
inline int attach_rumble_pad(Motors* motors) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.userdata = motors;
    d.Rumble = motors ? record_rumble : nullptr;
    return SDL_JoystickAttachVirtualEx(&d);
}

} // namespace sk::test_support
