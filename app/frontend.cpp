#include "app/frontend.h"

#include "app/display.h"
#include "app/frame_pacer.h"
#include "app/replayer.h"
#include "app/run_records.h"
#include "app/set_run.h"
#include "app/watch_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_frame.h"
#include "engine/render/draw_pass.h"
#include "engine/render/png_file.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_pass.h"
#include "game/content/content_cache.h"
#include "game/input/bindings.h"
#include "game/ui/preferences.h"

namespace sk::app {

namespace {

constexpr double kLongestFrame = 0.1;     // a stall (window drag, breakpoint) is not caught up
constexpr int kDefaultWindowWidth = 1280; // a window that fits most desktops
constexpr int kDefaultWindowHeight = 720;
constexpr double kFarBehind = 0.25; // a replay this late (a slow machine) goes on from now

int refresh_rate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
}

} // namespace

void prepare_drawing(Runtime& runtime) {
    register_world_pass(runtime);
    ui::install_ui(runtime);
    game::content::register_art(runtime);
}

bool is_software_rasteriser(std::string_view gl_renderer) {
    std::string name(gl_renderer);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (name.find(cpu) != std::string::npos)
            return true;
    return false;
}

namespace {

/// The OpenGL renderer string (GL_RENDERER) of an OpenGL renderer just made, whose context is
/// current; empty for any other renderer.
std::string gl_renderer_name(const SDL_RendererInfo& info) {
#ifdef __EMSCRIPTEN__
    (void)info; // the page keeps WebGL: a browser's renderer name says nothing reliable
    return "";
#else
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return "";
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
#endif
}

/// SDL's software renderer on the window, drawing into the window's own framebuffer (XShm on X11)
/// rather than into a texture SDL would upload through OpenGL every frame.
SDL_Renderer* open_software_renderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

SDL_Renderer* open_renderer(SDL_Window* window, bool& vsync) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r, &info);
        // An OpenGL that rasterises on the CPU spends several times what SDL's own software
        // renderer does on the same frame; a renderer the player chose (SDL_RENDER_DRIVER) stays.
        const std::string gl = gl_renderer_name(info);
        const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (is_software_rasteriser(gl) && !(chosen && *chosen)) {
            SDL_DestroyRenderer(r);
            vsync = false;
            if (SDL_Renderer* soft = open_software_renderer(window)) {
                log::info("Renderer: software without vsync (OpenGL here is " + gl +
                          ", which draws on the CPU)");
                return soft;
            }
            log::info(std::string("No software renderer (") + SDL_GetError() + "); drawing with OpenGL's " +
                      gl);
            r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!r)
                return nullptr;
            SDL_GetRendererInfo(r, &info);
        }
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        log::info(std::string("Renderer: ") + info.name + (vsync ? " with vsync" : " without vsync"));
        return r;
    }
    log::info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
    vsync = false;
    return open_software_renderer(window);
}

SDL_Window* open_window(const Options& options) {
    // Full screen covers the display from the start: without a window manager the request to go
    // full screen is never carried out, while SDL already takes the window for the display's size.
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = options.size_given ? options.width : kDefaultWindowWidth;
    int h = options.size_given ? options.height : kDefaultWindowHeight;
    SDL_Rect bounds{};
    if ((options.fullscreen || Screen::is_mobile_platform()) && SDL_GetDisplayBounds(0, &bounds) == 0) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = bounds.x;
        y = bounds.y;
        w = bounds.w;
        h = bounds.h;
    }
    SDL_Window* window = SDL_CreateWindow("Sourcekeeper", x, y, w, h, flags);
    if (window)
        SDL_SetWindowMinimumSize(window, 320, 180);
    return window;
}

bool is_quit_request(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        return true;
    case SDL_WINDOWEVENT:
        return e.window.event == SDL_WINDOWEVENT_CLOSE;
    default:
        return false;
    }
}

bool is_back_key(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && e.key.repeat == 0 &&
           (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK);
}

bool shows_frames(Uint32 window_flags) {
    return (window_flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

GameWindow::GameWindow(Runtime& runtime, SDL_Window* window, bool fullscreen)
    : runtime_(&runtime), window_(window) {
    if (!window_) {
        sdl_error_ = SDL_GetError();
        failure_ = "could not open a window (" + sdl_error_ + ")";
        return;
    }
    renderer_ = open_renderer(window_, vsync_);
    if (!renderer_) {
        sdl_error_ = SDL_GetError();
        failure_ = "could not make a renderer (" + sdl_error_ + ")";
        return;
    }
    prepare_drawing(runtime);
    runtime.service<Screen>().attach_window(window_, fullscreen);
    runtime.service<AudioSystem>().open_device();
}

GameWindow::~GameWindow() {
    if (renderer_) {
        runtime_->service<AudioSystem>().close_device();
        runtime_->service<Screen>().detach_window();
        runtime_->service<TextureRegistry>().release(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_)
        SDL_DestroyWindow(window_);
}

bool GameWindow::visible() const {
    return shows_frames(SDL_GetWindowFlags(window_));
}

void GameWindow::draw() {
    // The renderer's own size: the window manager may not have given the window the size asked.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    draw_frame(*runtime_, renderer_, {w, h});
    SDL_RenderPresent(renderer_);
}

std::string frames_line(long frames, double seconds) {
    char line[96];
    std::snprintf(line, sizeof line, "%ld frames in %.1f s (%.1f a second)", frames, seconds,
                  seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0);
    return line;
}

int run_windowed(Runtime& runtime, const Options& options, InputReplayer* replayer) {
    GameWindow window(runtime, open_window(options), options.fullscreen);
    if (!window.ok()) {
        std::fprintf(stderr, "%s\n", no_display_line(window.failure()).c_str());
        return kNoDisplay;
    }

    auto& sinks = runtime.service<EventSinks>();
    // A replay's input is the record's: the devices are neither sized nor given controllers here.
    InputDevices* devices = nullptr;
    if (!replayer) {
        devices = &install_input_devices(runtime, game::input::bindings());
        devices->open_connected_controllers();
    }
    // --fps holds; otherwise the cap chosen on the settings screen, taken up when it changes.
    const int refresh_hz = refresh_rate(window.window());
    const auto pacer_for = [&](int cap) {
        return cap > 0 ? FramePacer(cap, true, window.vsync(), refresh_hz)
                       : FramePacer(options.fps, false, window.vsync(), refresh_hz);
    };
    int cap = options.fps_given ? options.fps : game::preferences(runtime).get().frame_rate_cap;
    FramePacer pacer = pacer_for(cap);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto seconds_now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = seconds_now();
    double due = last; // a replay's next frame, at the record's pace
    double played = 0.0;
    const double started = last;
    long frames_drawn = 0;
    bool backgrounded = false; // a phone's app switcher: the drawing surface may be gone
    bool running = true;
    while (running && !runtime.quit_requested() && !(replayer && replayer->done())) {
        if (devices) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window.window(), &ww, &wh); // the units of SDL's mouse events
            devices->set_window_size({static_cast<float>(ww), static_cast<float>(wh)});
        }
        SDL_Event e;
        while (running && SDL_PollEvent(&e)) {
            if (is_quit_request(e)) {
                running = false;
                break;
            }
            if (e.type == SDL_APP_WILLENTERBACKGROUND)
                backgrounded = true;
            else if (e.type == SDL_APP_DIDENTERFOREGROUND)
                backgrounded = false;
            // A person's input does not reach a replay.
            const bool taken = !replayer && sinks.dispatch(e);
            if (!taken && is_back_key(e)) {
                running = false;
                break;
            }
        }
        if (!running)
            break;
        const double now = seconds_now();
        double dt = std::min(now - last, kLongestFrame);
        last = now;
        if (replayer) {
            dt = replayer->next_frame_seconds();
            replayer->dispatch_events();
        }
        runtime.frame(dt);
        played += dt;
        // WATCH asked for a kept run: it plays in the window, the game waiting, then the game goes on.
        if (auto* watch = runtime.find_service<WatchRequest>(); watch && watch->recording) {
            const Recording recording = std::move(*watch->recording);
            watch->recording.reset();
            if (!watch_in_window(window, recording, watch->run))
                break;
            last = seconds_now();
            continue;
        }
        // A run apart from the player's record (DAILY): it plays in the window, then the game goes on.
        if (auto* set = runtime.find_service<game::SetRuns>(); set && set->asked()) {
            if (!play_set_run_in_window(window, runtime, options))
                break;
            last = seconds_now();
            continue;
        }
        if (const int chosen = game::preferences(runtime).get().frame_rate_cap;
            !options.fps_given && chosen != cap)
            pacer = pacer_for(cap = chosen);
        if (!replayer && options.seconds && played >= *options.seconds)
            break;

        const bool visible = !backgrounded && window.visible();
        if (visible) {
            window.draw();
            ++frames_drawn;
        }
        const double drawn = seconds_now();
        double wait = pacer.after_frame(drawn, visible);
        if (replayer) {
            // Not sooner than the record's frames came.
            due += dt;
            if (due < drawn - kFarBehind)
                due = drawn;
            wait = std::max(wait, due - drawn);
        }
        if (wait >= 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    if (options.seconds && !replayer)
        log::info(frames_line(frames_drawn, seconds_now() - started));
    return 0;
}

bool write_screenshot(Runtime& runtime, const Options& options) {
    prepare_drawing(runtime);
    SurfacePtr surface = make_surface(options.width, options.height);
    if (!surface)
        return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) {
        log::error(std::string("Could not make a software renderer: ") + SDL_GetError());
        return false;
    }
    draw_frame(runtime, renderer, {options.width, options.height});
    SDL_RenderPresent(renderer);
    runtime.service<TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
    if (!write_png(surface.get(), options.screenshot))
        return false;
    log::info("Screenshot written to " + options.screenshot);
    return true;
}

} // namespace sk::app
