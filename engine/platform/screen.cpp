/*
 * Records what the game asks of the screen and passes it on to SDL only while a window is
 * attached. A cursor choice made earlier is applied when the window arrives.
 */
#include "engine/platform/screen.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include <glm/common.hpp>

namespace sk {

Screen::Screen() : mobile_(is_mobile_platform()) {}

bool Screen::is_mobile_platform() {
    const char* p = SDL_GetPlatform();
    return std::strcmp(p, "Android") == 0 || std::strcmp(p, "iOS") == 0;
}

void Screen::attach_window(SDL_Window* window, bool allow_fullscreen) {
    window_ = window;
    allow_fullscreen_ = allow_fullscreen || mobile_;
    // Read from the window itself, because apply_fullscreen() skips a request that matches this
    // flag.
    fullscreen_ = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (window)
        SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
    read_physical_size();
}

void Screen::read_physical_size() {
    if (!window_)
        return;
    const int display = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0.f;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.f ||
        SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        set_physical_size(0.f, 0.f); // unknown: the reference look
        return;
    }
    // A point is a CSS pixel: 1/96 inch on a desktop, a phone's density-independent pixel
    // (1/160 inch) on a phone, as its browser counts them.
    const float ratio = ddpi / (mobile_ ? 160.f : 96.f);
    // A phone at 480 DPI with a 1080 by 2400 display gets a ratio of 3 and a shorter side of 360
    // points.
    set_physical_size(ratio, static_cast<float>(std::min(mode.w, mode.h)) / ratio);
}

void Screen::detach_window() {
    window_ = nullptr;
}

void Screen::set_window_size(glm::ivec2 size) {
    // Each side is at least 1, so a shape worked out from the size never divides by zero.
    window_size_ = glm::max(size, glm::ivec2(1));
}

void Screen::set_resolution(int width, int height, bool fullscreen) {
    requested_ = {width, height};
    requested_fullscreen_ = fullscreen;
    ++requests_;
    if (mobile_)
        apply_fullscreen(true);
    else if (allow_fullscreen_)
        apply_fullscreen(fullscreen);
}

void Screen::apply_fullscreen(bool on) {
    if (!window_ || on == fullscreen_)
        return;
    // The flag follows only a successful switch, so after a failure the next request tries again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void Screen::show_cursor(bool visible) {
    cursor_visible_ = visible;
    if (window_)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace sk
