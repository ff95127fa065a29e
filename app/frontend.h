#pragma once
// The window, the drawn frame and screenshots.
#include <cstdint>

#include "app/options.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace sk {
class Runtime;
}

namespace sk::app {

/// The exit code when there is no display to open the window on (after the "No display: ..." line).
inline constexpr int kNoDisplay = 3;

/// What drawing needs, made once per runtime: the world pass and the painted pictures.
void prepare_drawing(Runtime& runtime);

/// Opens the window (and the audio device) and plays until the window closes, Escape or the back
/// button is pressed, the game quits or options.seconds of frame time have passed. Video is
/// started already (start_window_video). When the window or its renderer cannot be made, prints
/// one "No display: ..." line on standard error and returns kNoDisplay.
int run_windowed(Runtime& runtime, const Options& options);

/// The game's window as the options ask: 1280x720 (or --size) and resizable, or covering the
/// display for --fullscreen and on phones. Null (SDL_GetError says why) when it cannot be made.
SDL_Window* open_window(const Options& options);

/// An accelerated renderer with vsync where there is one (`vsync` says whether it has it), else
/// SDL's software renderer.
SDL_Renderer* open_renderer(SDL_Window* window, bool& vsync);

/// Whether the event ends the windowed game: the window's close button or the system's quit.
bool is_quit_request(const SDL_Event& event);
/// Escape or a phone's back button pressed: the game's scene says what it means; when no scene
/// takes it, the game ends.
bool is_back_key(const SDL_Event& event);

/// Whether a window with these SDL window flags shows what is drawn (not minimised or hidden).
bool shows_frames(std::uint32_t window_flags);

/// Draws the current frame with the software renderer into an options.width x options.height
/// surface and writes it as a PNG to options.screenshot. False (with an error line) on failure.
bool write_screenshot(Runtime& runtime, const Options& options);

} // namespace sk::app
