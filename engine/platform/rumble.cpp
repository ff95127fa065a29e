#include "engine/platform/rumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's own vibrator: SDL's haptics and controller rumble do nothing in a page.
// clang-format off
EM_JS(int, sk_can_vibrate, (), {
    return typeof navigator.vibrate === "function" ? 1 : 0;
});
EM_JS(int, sk_vibrate, (int milliseconds), {
    try {
        return navigator.vibrate(milliseconds) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on
#endif

namespace sk {

Rumble::~Rumble() {
    // SDL closes them itself when its haptic system has already stopped.
    if (SDL_WasInit(SDL_INIT_HAPTIC))
        for (SDL_Haptic* h : vibrators_)
            SDL_HapticClose(h);
}

int Rumble::play(float strength, std::uint32_t milliseconds) {
    const float s = std::isnan(strength) ? 0.f : std::clamp(strength, 0.f, 1.f);
    ++requests_;
    last_strength_ = s;
    last_milliseconds_ = milliseconds;
    last_devices_ = 0;
    if (s > 0.f && milliseconds > 0)
        last_devices_ = rumble_controllers(s, milliseconds) + rumble_vibrators(s, milliseconds);
    return last_devices_;
}

int Rumble::rumble_controllers(float strength, std::uint32_t milliseconds) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return 0;
    const auto level = static_cast<Uint16>(std::lround(strength * 0xFFFF));
    int reached = 0;
    // The controllers someone has opened (the input devices open each one that connects).
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        SDL_GameController* gc = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (gc && SDL_GameControllerRumble(gc, level, level, milliseconds) == 0)
            ++reached;
    }
    return reached;
}

void Rumble::open_vibrators() {
    vibrators_opened_ = true;
    // Only a phone's vibrator: on a desktop the haptic devices are the controllers again.
    if (!Screen::is_mobile_platform())
        return;
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log::warning(std::string("No vibration: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h)
            continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            vibrators_.push_back(h);
        else
            SDL_HapticClose(h);
    }
}

bool Rumble::platform_can_vibrate() {
#ifdef __EMSCRIPTEN__
    return sk_can_vibrate() != 0;
#else
    return true;
#endif
}

int Rumble::rumble_vibrators(float strength, std::uint32_t milliseconds) {
#ifdef __EMSCRIPTEN__
    // On or off: a browser's vibrator has no strength.
    (void)strength;
    return sk_can_vibrate() != 0 ? sk_vibrate(static_cast<int>(milliseconds)) : 0;
#else
    if (!vibrators_opened_)
        open_vibrators();
    if (vibrators_.empty() || !SDL_WasInit(SDL_INIT_HAPTIC))
        return 0;
    int reached = 0;
    for (SDL_Haptic* h : vibrators_)
        reached += SDL_HapticRumblePlay(h, strength, milliseconds) == 0 ? 1 : 0;
    return reached;
#endif
}

} // namespace sk
