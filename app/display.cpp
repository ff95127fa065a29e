/*
 * Chooses the SDL video driver for the window and starts SDL's video, event and controller systems
 * with it. The environment is read first, then SDL's drivers are filtered down to those that can
 * show a window, and the list is handed to SDL as a hint before the start. Each failure comes back
 * as one line for the player; an empty string means success, after which stop_window_video ends
 * the same systems.
 */
#include "app/display.h"

#include <cstdlib>

#include <SDL.h>

#include "engine/core/log.h"

namespace sk::app {

namespace {
// Start and stop share this mask, because SDL counts the users of each system and the two calls
// have to match.
constexpr Uint32 kWindowSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// A variable set to an empty text counts as unset.
bool set(const char* variable) {
    return variable && *variable;
}
} // namespace

VideoEnvironment VideoEnvironment::current() {
    // The pointers belong to the process's environment and are not copies, so a later change to
    // these variables may leave them invalid.
    return {std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
            std::getenv("XDG_RUNTIME_DIR")};
}

bool draws_nowhere(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

std::string window_drivers(const std::vector<std::string>& available, const VideoEnvironment& env) {
    // A Wayland socket name is relative to XDG_RUNTIME_DIR unless it begins with '/'. With
    // WAYLAND_DISPLAY=wayland-0 and no runtime directory, the drivers "x11,wayland,offscreen" come
    // down to "x11".
    const bool wayland_reachable =
        set(env.xdg_runtime_dir) || (set(env.wayland_display) && env.wayland_display[0] == '/');
    std::string list;
    for (const std::string& d : available) {
        if (draws_nowhere(d) || (d == "wayland" && !wayland_reachable))
            continue;
        if (!list.empty())
            list += ',';
        list += d;
    }
    return list;
}

std::string no_display_line(const std::string& what_failed) {
    return "No display: " + what_failed + "; run with --headless --seconds T to play without a window";
}

std::string start_window_video() {
    const VideoEnvironment env = VideoEnvironment::current();
    std::string tried;
    if (set(env.video_driver)) {
        tried = env.video_driver; // SDL reads the variable itself
    } else {
        std::vector<std::string> available;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            available.emplace_back(SDL_GetVideoDriver(i));
        tried = window_drivers(available, env);
        if (tried.empty())
            return no_display_line("SDL has no video driver here that shows a window");
        // SDL reads the hint while it starts video, so it has to be set before SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, tried.c_str());
    }
    if (SDL_InitSubSystem(kWindowSystems) != 0) {
        std::string why = "could not start video (tried " + tried + ": " + SDL_GetError() + ")";
        // With no variable set at all, the missing window system is the likelier cause, so this
        // text replaces SDL's error.
        if (!set(env.video_driver) && !set(env.display) && !set(env.wayland_display))
            why = "no window system found (DISPLAY and WAYLAND_DISPLAY are unset; tried " + tried + ")";
        return no_display_line(why);
    }
    // SDL returns null when no driver is running, and a std::string must not be made from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (draws_nowhere(driver)) {
        if (!set(env.video_driver)) { // only when not chosen: the list above leaves them out
            // The systems did start, so they are stopped before the failure is returned. The
            // driver's name is already a copy and can still be used in the message.
            SDL_QuitSubSystem(kWindowSystems);
            return no_display_line("SDL offered only its '" + driver + "' driver, which shows nothing");
        }
        log::info("Video driver '" + driver + "' (from SDL_VIDEODRIVER) shows nothing on screen");
    }
    return "";
}

void stop_window_video() {
    SDL_QuitSubSystem(kWindowSystems);
}

} // namespace sk::app
