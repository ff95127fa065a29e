#pragma once
// Finding a display to open the window on. SDL falls back to drivers that show nothing (offscreen,
// dummy) when there is no window system; a window there would run unseen until killed, so the
// game refuses them unless the player chose one with SDL_VIDEODRIVER.
#include <string>
#include <vector>

namespace sk::app {

/// What the environment says about window systems; null for an unset variable.
struct VideoEnvironment {
    const char* video_driver = nullptr; // SDL_VIDEODRIVER: the player's own choice, used as it is
    const char* display = nullptr;      // DISPLAY
    const char* wayland_display = nullptr;
    const char* xdg_runtime_dir = nullptr;

    static VideoEnvironment current();
};

/// SDL's video drivers that can show a window here, comma-separated in SDL's order of preference;
/// empty when there are none. Wayland is left out when no compositor socket can be named (asking
/// for one then prints an error of its own).
std::string window_drivers(const std::vector<std::string>& available, const VideoEnvironment& env);

/// Whether SDL's driver of that name shows nothing on any screen.
bool draws_nowhere(const std::string& driver);

/// Starts SDL's video and event systems for a window. Returns "" on success, else the one line
/// for the player: "No display: ..." with what failed and what to do instead.
std::string start_window_video();

/// Stops what start_window_video started.
void stop_window_video();

/// The one line for the player when the window or its renderer cannot be made.
std::string no_display_line(const std::string& what_failed);

} // namespace sk::app
