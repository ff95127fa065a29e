#pragma once
// A session of the game as a test starts it: a runtime over a temporary data directory with the
// game's scenes registered (none loaded) and, when asked, what a window gives it: the drawing on
// software surfaces, the game's input devices reading SDL's events, the screen's size. The arena,
// the shop and the menus fixtures all start from one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_frame.h"
#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/input/bindings.h"
#include "game/progress/DataClass.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/nrbf_reader.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::test_support {

struct SessionSetup {
    std::uint64_t seed = 1;
    /// The game's scenes; a test that registers reduced scenes of its own turns them off.
    bool game_scenes = true;
    /// The game's pictures in the texture registry.
    bool art = false;
    /// The interface's pass and systems (the buttons, sliders and on-screen controls at work).
    bool ui = false;
    /// The world pass, the interface and the pictures, for frames drawn in software.
    bool drawing = false;
    /// SDL subsystems started before the runtime and quit after it (none: the test's own, or none).
    std::uint32_t sdl = 0;
    /// The game's input devices on its bindings; frames then poll SDL's events into them.
    bool devices = false;
    /// The window's size as the devices see it, and the screen too with `screen`.
    std::optional<glm::ivec2> window;
    bool screen = false;
    /// Runs on each runtime once its services are in place, before the scenes are registered.
    std::function<void(Runtime&)> prepare;
};

/// Drawn in software, from a seed.
template <class Setup = SessionSetup> Setup drawn(std::uint64_t seed = 1) {
    Setup s;
    s.seed = seed;
    s.drawing = true;
    return s;
}

/// In a window of `size`: the interface and the game's devices reading SDL's events (`sdl`, the
/// subsystems the session starts; none when the test starts its own).
template <class Setup> Setup in_window(Setup s, glm::ivec2 size, std::uint32_t sdl = SDL_INIT_EVENTS) {
    s.sdl = sdl;
    s.ui = true;
    s.devices = true;
    s.window = size;
    return s;
}

class Session {
  public:
    explicit Session(const SessionSetup& setup = {}) : setup_(setup) {
        if (setup_.sdl && SDL_Init(setup_.sdl) != 0)
            throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
        start();
    }
    ~Session() {
        runtime.reset(); // closes the devices while SDL still runs
        if (setup_.sdl)
            SDL_Quit();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TempDir temp{"sk-session"};
    std::unique_ptr<Runtime> runtime;

    Scene& scene() const { return *runtime->scene(); }
    InputState& input() const { return runtime->service<InputState>(); }
    std::filesystem::path save_file() const { return temp.file("Data.binary"); }
    std::filesystem::path backup_file() const { return temp.file("Data.binary.bak"); }

    /// What the window loop does each frame: the queued events into the devices, then the frame.
    void step(double seconds) const {
        if (setup_.devices) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                runtime->service<EventSinks>().dispatch(e);
        }
        runtime->frame(seconds);
    }

    /// A frame drawn by a fresh software renderer on a surface of the size.
    SurfacePtr draw(glm::ivec2 size) const {
        SurfacePtr surface = make_surface(size.x, size.y);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
        if (!r)
            throw std::runtime_error(std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError());
        draw_frame(*runtime, r, size);
        SDL_RenderPresent(r);
        runtime->service<TextureRegistry>().release(r);
        SDL_DestroyRenderer(r);
        return surface;
    }

    /// The record as the save file holds it now.
    game::DataClass saved() const {
        std::ifstream in(save_file(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        const game::SaveReadResult r = game::decode_data_class(bytes);
        EXPECT_EQ(r.status, game::SaveReadStatus::Loaded);
        return r.data;
    }

    /// A new start of the game over the same directory: a fresh runtime set up alike.
    void restart() {
        runtime.reset();
        start();
    }

  private:
    void start() {
        RuntimeConfig config;
        config.data_dir = temp.path();
        config.seed = setup_.seed;
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        if (setup_.drawing)
            register_world_pass(*runtime);
        if (setup_.ui || setup_.drawing)
            ui::install_ui(*runtime);
        if (setup_.art || setup_.drawing)
            game::content::register_art(runtime->service<TextureRegistry>());
        if (setup_.devices) {
            InputDevices& devices = install_input_devices(*runtime, game::input::bindings());
            if (setup_.window)
                devices.set_window_size(glm::vec2(*setup_.window));
        }
        if (setup_.screen && setup_.window)
            runtime->service<Screen>().set_window_size(*setup_.window);
        if (setup_.prepare)
            setup_.prepare(*runtime);
        if (setup_.game_scenes)
            game::register_scenes(*runtime);
    }

    SessionSetup setup_;
};

} // namespace sk::test_support
