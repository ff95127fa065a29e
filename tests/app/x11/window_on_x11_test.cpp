// The window on a real X server without a window manager (a virtual one, under xvfb-run): the
// size the game draws at is the size of the window on the screen, full screen or not, what is
// drawn reaches the screen, and OpenGL draws the arena from the kept copies as it does without.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/frontend.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "tests/app/run_program.h"
#include "tests/support/arena.h"
#include "tests/support/temp_dir.h"

// Last: Xlib's macros (None, Bool) would break the game's own headers.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sk::app {
namespace {

struct Sizes {
    int drawn_w = 0, drawn_h = 0; // what the loop draws at
    int x_w = 0, x_h = 0;         // the window the X server shows
    unsigned long middle = 0;     // the X server's pixel in the middle of the window
};

// Drawn all over the window; 24-bit TrueColor under xvfb-run.
constexpr SDL_Color kDrawn{200, 40, 90, 255};
constexpr unsigned long kDrawnPixel = (200ul << 16) | (40ul << 8) | 90ul;

Sizes window_sizes(const Options& options) {
    Sizes s;
    const std::string failed = start_window_video();
    EXPECT_EQ(failed, "");
    if (!failed.empty())
        return s;
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    SDL_Window* window = open_window(options);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    bool vsync = false;
    SDL_Renderer* renderer = window ? open_renderer(window, vsync) : nullptr;
    if (renderer) {
        // Let the server carry out (or not) what was asked of it before measuring.
        for (int i = 0; i < 20; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_SetRenderDrawColor(renderer, kDrawn.r, kDrawn.g, kDrawn.b, kDrawn.a);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        SDL_GetRendererOutputSize(renderer, &s.drawn_w, &s.drawn_h);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
        XSync(info.info.x11.display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
        s.x_w = attributes.width;
        s.x_h = attributes.height;
        if (XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, s.x_w / 2, s.x_h / 2, 1, 1,
                                      AllPlanes, ZPixmap)) {
            s.middle = XGetPixel(image, 0, 0) & 0xffffff;
            XDestroyImage(image);
        }
        SDL_DestroyRenderer(renderer);
    }
    if (window)
        SDL_DestroyWindow(window);
    stop_window_video();
    return s;
}

class WindowOnX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SDL_getenv("SK_TEST_X11"))
            GTEST_SKIP() << "runs under xvfb-run, as the app_window_x11 test";
    }
};

TEST_F(WindowOnX11, FullScreenDrawsAtTheSizeTheWindowReallyHas) {
    Options options;
    options.fullscreen = true;
    const Sizes s = window_sizes(options);
    EXPECT_EQ(s.drawn_w, s.x_w);
    EXPECT_EQ(s.drawn_h, s.x_h);
    SDL_Rect display{};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_GetDisplayBounds(0, &display);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(s.x_w, display.w); // and it covers the display
    EXPECT_EQ(s.x_h, display.h);
}

TEST_F(WindowOnX11, AWindowDrawsAtItsOwnSize) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
        Options options;
        if (w != 1280) {
            options.width = w;
            options.height = h;
            options.size_given = true;
        }
        const Sizes s = window_sizes(options);
        EXPECT_EQ(s.drawn_w, w);
        EXPECT_EQ(s.drawn_h, h);
        EXPECT_EQ(s.x_w, w);
        EXPECT_EQ(s.x_h, h);
        // Whichever renderer open_renderer took (SDL's software one for llvmpipe), it reaches the screen.
        EXPECT_EQ(s.middle, kDrawnPixel) << std::hex << s.middle;
    }
}

/// The frame drawn now, read back from the renderer as RGBA32.
std::vector<Uint8> read_frame(SDL_Renderer* r, int w, int h) {
    std::vector<Uint8> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4), 0)
        << SDL_GetError();
    return px;
}

TEST_F(WindowOnX11, AnOpenGlRendererDrawsTheArenaFromKeptCopiesAsWithout) {
    ASSERT_EQ(start_window_video(), "");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl"); // kept even where OpenGL draws on the CPU
    {
        const glm::ivec2 size{1280, 720};
        test_support::Arena arena{
            test_support::in_window(test_support::drawn<test_support::ArenaSetup>(), size, 0)};
        arena.frames(40);
        SDL_Window* window = open_window(Options{});
        ASSERT_NE(window, nullptr) << SDL_GetError();
        bool vsync = false;
        SDL_Renderer* r = open_renderer(window, vsync);
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r, &info);
        auto& textures = arena.runtime->service<TextureRegistry>();
        if (std::string(info.name) == "opengl") {
            EXPECT_TRUE(textures.copies_for(r));
            EXPECT_FALSE(textures.software_copies_for(r)) << "pictures and text are not baked for a GPU";
            textures.set_software_copies(false);
            draw_frame(*arena.runtime, r, size);
            const std::vector<Uint8> plain = read_frame(r, size.x, size.y);
            SDL_RenderPresent(r);
            EXPECT_EQ(textures.derived_count(r), 0u);
            textures.set_software_copies(true);
            for (int i = 0; i < 2; ++i) { // the second frame draws from the copies the first made
                draw_frame(*arena.runtime, r, size);
                if (i == 0)
                    SDL_RenderPresent(r);
            }
            const std::vector<Uint8> copied = read_frame(r, size.x, size.y);
            EXPECT_GE(textures.derived_count(r), 3u) << "the backdrop, the tiled sprites, the round boxes";
            // The same picture but for rounding at the edges of the tiled sprites and boxes.
            long apart = 0;
            for (std::size_t i = 0; i < plain.size(); i += 4)
                for (std::size_t c = 0; c < 3; ++c)
                    if (std::abs(plain[i + c] - copied[i + c]) > 8) {
                        ++apart;
                        break;
                    }
            EXPECT_LT(static_cast<double>(apart), 0.02 * size.x * size.y);
            long unlike_the_corner = 0; // and a picture, not a blank
            for (std::size_t i = 0; i < plain.size(); i += 4)
                unlike_the_corner += std::abs(plain[i] - plain[0]) + std::abs(plain[i + 1] - plain[1]) > 16;
            EXPECT_GT(unlike_the_corner, size.x * size.y / 10);
        } else {
            ADD_FAILURE() << "no OpenGL renderer here: " << info.name;
        }
        textures.release(r);
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(window);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    stop_window_video();
}

TEST_F(WindowOnX11, TheProgramPlaysItsSecondsInAWindowAndEnds) {
    test_support::TempDir dir("sk-x11");
    for (const char* mode : {"--scene=2", "--fullscreen"}) {
        SCOPED_TRACE(mode);
        const auto run =
            test_support::run_program({mode, "--seconds", "1", "--data-dir", dir.path().string()});
        ASSERT_TRUE(run.exited) << "signal " << run.signal;
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err.find("No display"), std::string::npos) << run.err;
        // It ends with one line of its frames and their rate.
        int lines = 0;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);) {
            long frames = 0;
            double seconds = 0.0, rate = 0.0;
            char close = 0;
            if (std::sscanf(line.c_str(), "[info] %ld frames in %lf s (%lf a second%c", &frames, &seconds,
                            &rate, &close) == 4 &&
                close == ')') {
                ++lines;
                EXPECT_GT(frames, 0);
                EXPECT_NEAR(seconds, 1.0, 0.5);
                EXPECT_NEAR(rate, frames / seconds, 0.06 * rate); // the seconds are rounded
            }
        }
        EXPECT_EQ(lines, 1) << run.err;
    }
}

} // namespace
} // namespace sk::app
