#pragma once
// The screen as the game sees it: the window's size in pixels, the game's resolution requests and
// the system pointer. The window loop attaches its window; headless runs have none and only keep
// the state.
#include <glm/vec2.hpp>

#include "engine/core/service.h"
#include "engine/platform/safe_insets.h"

struct SDL_Window;

namespace sk {

class Screen final : public RuntimeService {
  public:
    Screen();

    /// Phones and tablets play full screen whatever the request says.
    static bool is_mobile_platform();

    /// The window loop hands over its window. `allow_fullscreen` is the player's choice
    /// (--fullscreen); on a desktop, requests only change the window when it is set.
    void attach_window(SDL_Window* window, bool allow_fullscreen);
    void detach_window();
    SDL_Window* window() const { return window_; }

    /// The drawable size in pixels (the screenshot size when headless).
    glm::ivec2 window_size() const { return window_size_; }
    void set_window_size(glm::ivec2 size);

    /// The edges that notches and rounded corners take; the interface keeps inside the rest.
    /// SDL 2 reports none on any platform (it has no safe-area query), so they stay zero unless a
    /// platform layer that knows them (or a test) sets them here.
    SafeInsets safe_insets() const { return insets_; }
    void set_safe_insets(const SafeInsets& insets) { insets_ = insets; }

    /// Device pixels per point (a CSS pixel; on a desktop 1/96 inch): the physical size the
    /// interface lays out by (see Viewport::compact). 0, unknown, keeps the reference look.
    float pixel_ratio() const { return pixel_ratio_; }
    /// The shorter side of the whole screen in points (a phone's is its window's); 0: unknown.
    float screen_points() const { return screen_points_; }
    void set_physical_size(float pixel_ratio, float screen_points) {
        pixel_ratio_ = pixel_ratio > 0.f ? pixel_ratio : 0.f;
        screen_points_ = screen_points > 0.f ? screen_points : 0.f;
    }
    /// From the display the window is on: SDL's DPI (96 an inch a point on a desktop, 160 on a
    /// phone) and the display's size.
    void read_physical_size();

    /// The game's request for a resolution. The canvas follows the window's shape whatever the
    /// request (see Viewport); a desktop window is left as the player sized it unless full screen
    /// play was asked for on the command line.
    void set_resolution(int width, int height, bool fullscreen);
    glm::ivec2 requested_resolution() const { return requested_; }
    bool requested_fullscreen() const { return requested_fullscreen_; }
    int resolution_requests() const { return requests_; }
    /// Whether the window is full screen now.
    bool fullscreen() const { return fullscreen_; }

    /// Shows or hides the system pointer (the crosshair replaces it).
    void show_cursor(bool visible);
    bool cursor_visible() const { return cursor_visible_; }

  private:
    void apply_fullscreen(bool on);

    SDL_Window* window_ = nullptr;
    bool allow_fullscreen_ = false;
    bool mobile_ = false;
    glm::ivec2 window_size_{1920, 1080};
    SafeInsets insets_;
    float pixel_ratio_ = 0.f;
    float screen_points_ = 0.f;
    glm::ivec2 requested_{1920, 1080};
    bool requested_fullscreen_ = false;
    int requests_ = 0;
    bool fullscreen_ = false;
    bool cursor_visible_ = true;
};

} // namespace sk
