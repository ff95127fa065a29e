// The window on a real X server without a window manager (a virtual one, under xvfb-run): the
// size the game draws at is the size of the window on the screen, full screen or not.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "app/display.h"
#include "app/frontend.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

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
