#pragma once
// The window, the drawn frame and screenshots.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/options.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace sk {
class Runtime;
}

namespace sk::app {

class InputReplayer;

/// The exit code when there is no display to open the window on (after the "No display: ..." line).
inline constexpr int kNoDisplay = 3;

/// What drawing needs, made once per runtime: the world pass and the painted pictures.
void prepare_drawing(Runtime& runtime);

/// Opens the window (and the audio device) and plays until the window closes, Escape or the back
/// button is pressed, the game quits or options.seconds of frame time have passed. Video is
/// started already (start_window_video). When the window or its renderer cannot be made, prints
/// one "No display: ..." line on standard error and returns kNoDisplay.
///
/// With a `replayer`, the record's frames are played at the record's own pace instead, until it
/// ends: a person's input does not reach them, and closing the window, Escape or the back button
/// end the replay (options.seconds does not). Without a replay, options.seconds also makes it log
/// frames_line at its end.
int run_windowed(Runtime& runtime, const Options& options, InputReplayer* replayer = nullptr);

/// The line a windowed run given --seconds ends with: "900 frames in 15.0 s (60.0 a second)".
std::string frames_line(long frames, double seconds);

/// The window with its renderer, the screen attached to it and the audio device, opened together
/// and closed together: by the desktop's window loop and by the web page.
class GameWindow final {
  public:
    /// Takes `window` (null when it could not be made: failure() says so) and makes its renderer,
    /// prepares the runtime's drawing, attaches the screen and opens the audio device.
    /// `fullscreen`: the screen's full-screen setting starts on.
    GameWindow(Runtime& runtime, SDL_Window* window, bool fullscreen);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Whether the window and its renderer were made.
    bool ok() const { return renderer_ != nullptr; }
    /// What could not be made, with SDL's reason: "could not open a window (...)" or "could not
    /// make a renderer (...)"; empty when ok().
    const std::string& failure() const { return failure_; }
    /// SDL's reason alone.
    const std::string& sdl_error() const { return sdl_error_; }

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool vsync() const { return vsync_; }

    /// Whether the window shows what is drawn (shows_frames of its flags).
    bool visible() const;
    /// Draws the runtime's frame at the renderer's own size and presents it.
    void draw();

  private:
    Runtime* runtime_;
    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    std::string failure_;
    std::string sdl_error_;
};

/// The game's window as the options ask: 1280x720 (or --size) and resizable (down to 320x180), or
/// covering the display for --fullscreen and on phones. Null (SDL_GetError says why) when it cannot be made.
SDL_Window* open_window(const Options& options);

/// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that draws on the CPU:
/// llvmpipe, softpipe, SwiftShader, Mesa's swrast.
bool is_software_rasteriser(std::string_view gl_renderer);

/// An accelerated renderer with vsync where there is one (`vsync` says whether it has it), else
/// SDL's software renderer; that too when the accelerated one is an OpenGL that draws on the CPU
/// (is_software_rasteriser), unless SDL_RENDER_DRIVER chose it. Logs which one it is.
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
