#include "app/frontend.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_pass.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/render/world_pass.h"
#include "engine/input/input_devices.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/input/bindings.h"

namespace sk::app {

namespace {

constexpr double kLongestFrame = 0.1; // a stall (window drag, breakpoint) is not caught up
constexpr int kDefaultWindowWidth = 1280;
constexpr int kDefaultWindowHeight = 720;

/// What drawing needs, made once per runtime: the world pass and the painted pictures.
void prepare_drawing(Runtime& runtime) {
    register_world_pass(runtime);
    ui::install_ui(runtime);
    game::content::register_art(runtime.service<TextureRegistry>());
}

void draw_frame(Runtime& runtime, SDL_Renderer* renderer, glm::ivec2 size) {
    runtime.service<Screen>().set_window_size(size);
    const Viewport viewport = Viewport::fit(size);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (Scene* scene = runtime.scene())
        runtime.service<DrawPasses>().draw_all(*scene, renderer, viewport);
    // Letterbox bars last, over anything drawn past the canvas' edge.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    const int ox = static_cast<int>(viewport.offset.x), oy = static_cast<int>(viewport.offset.y);
    if (ox > 0) {
        const SDL_Rect bars[2] = {{0, 0, ox, size.y}, {size.x - ox, 0, ox, size.y}};
        SDL_RenderFillRects(renderer, bars, 2);
    }
    if (oy > 0) {
        const SDL_Rect bars[2] = {{0, 0, size.x, oy}, {0, size.y - oy, size.x, oy}};
        SDL_RenderFillRects(renderer, bars, 2);
    }
}

SDL_Renderer* make_renderer(SDL_Window* window, bool& vsync) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r, &info);
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        log::info(std::string("Renderer: ") + info.name);
        return r;
    }
    log::info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
    vsync = false;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

int run_windowed(Runtime& runtime, const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        log::error(std::string("Could not start the video system: ") + SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen || Screen::is_mobile_platform())
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool sized = options.width != 1920 || options.height != 1080;
    SDL_Window* window = SDL_CreateWindow("Sourcekeeper", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          sized ? options.width : kDefaultWindowWidth,
                                          sized ? options.height : kDefaultWindowHeight, flags);
    if (!window) {
        log::error(std::string("Could not open the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    bool vsync = false;
    SDL_Renderer* renderer = make_renderer(window, vsync);
    if (!renderer) {
        log::error(std::string("Could not make a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return 1;
    }

    prepare_drawing(runtime);
    Screen& screen = runtime.service<Screen>();
    screen.attach_window(window, options.fullscreen);
    runtime.service<AudioSystem>().open_device();

    auto& sinks = runtime.service<EventSinks>();
    InputDevices& devices = install_input_devices(runtime, game::input::bindings());
    devices.open_connected_controllers();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running && !runtime.quit_requested()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh); // the units of SDL's mouse events
        devices.set_window_size({static_cast<float>(ww), static_cast<float>(wh)});
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                running = false;
            sinks.dispatch(e);
        }
        if (!running)
            break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(static_cast<double>(now - last) / freq, kLongestFrame);
        last = now;
        runtime.frame(dt);

        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        draw_frame(runtime, renderer, {w, h});
        SDL_RenderPresent(renderer);
        if (!vsync) {
            // Without vsync, do not spin a core: hold the frame to about 60 a second.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            if (spent < 1.0 / 60.0)
                SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
        }
    }

    runtime.service<AudioSystem>().close_device();
    screen.detach_window();
    runtime.service<TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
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
    if (IMG_SavePNG(surface.get(), options.screenshot.c_str()) != 0) {
        log::error("Could not write " + options.screenshot + ": " + IMG_GetError());
        return false;
    }
    log::info("Screenshot written to " + options.screenshot);
    return true;
}

} // namespace sk::app
