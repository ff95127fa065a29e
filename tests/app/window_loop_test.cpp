// The window loop on SDL's dummy video driver (chosen with SDL_VIDEODRIVER, as the test runner
// does): what ends it, and when it draws.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <functional>

#include "app/display.h"
#include "app/frontend.h"
#include "app/replayer.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_pass.h"
#include "game/ui/BackButton.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

// Feeds hand-made SDL events to the window loop and checks what it did. The first tests put events
// and window flags straight to the functions that classify them. The others build a WindowRun,
// which queues at most one event, runs the loop to its end inside its constructor and leaves the
// exit code, the runtime's clock and a count of drawn frames to be read. Log lines are checked
// through a capture that has to exist before the run starts.
SDL_Event key_down(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

// The kind of window event sits in a field of its own; the type is the same for closing,
// minimising and resizing.
SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// All other fields stay zero, which is enough where the type alone decides.
SDL_Event of_type(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(QuitRequest, TheWindowsCloseButtonQuitsEscapeAndBackAreBackKeys) {
    // Differs from the press in its type alone, so the case shows that letting go of the key
    // doesn't count as a second press.
    SDL_Event escape_up = key_down(SDLK_ESCAPE);
    escape_up.type = SDL_KEYUP;
    SDL_Event escape_repeat = key_down(SDLK_ESCAPE);
    escape_repeat.key.repeat = 1;
    const struct {
        const char* what;
        SDL_Event event;
        bool quits;
        bool back;
    } cases[] = {
        {"Escape", key_down(SDLK_ESCAPE), false, true},
        {"a phone's back button", key_down(SDLK_AC_BACK), false, true},
        {"the window's close button", window_event(SDL_WINDOWEVENT_CLOSE), true, false},
        {"the system's quit", of_type(SDL_QUIT), true, false},
        {"Escape let go", escape_up, false, false},
        {"Escape held (a repeat)", escape_repeat, false, false},
        {"Space", key_down(SDLK_SPACE), false, false},
        {"Q", key_down(SDLK_q), false, false},
        {"the window minimised", window_event(SDL_WINDOWEVENT_MINIMIZED), false, false},
        {"the window resized", window_event(SDL_WINDOWEVENT_RESIZED), false, false},
        {"a mouse click", of_type(SDL_MOUSEBUTTONDOWN), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_quit_request(c.event), c.quits) << c.what;
        EXPECT_EQ(is_back_key(c.event), c.back) << c.what;
    }
}

// The shown flag isn't enough by itself: a window can carry it together with the minimised one,
// and then nothing is to be drawn.
TEST(ShowsFrames, NotWhileMinimisedOrHidden) {
    EXPECT_TRUE(shows_frames(SDL_WINDOW_SHOWN));
    EXPECT_TRUE(shows_frames(SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_FALSE(shows_frames(SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED));
    EXPECT_FALSE(shows_frames(SDL_WINDOW_HIDDEN));
    EXPECT_FALSE(shows_frames(SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

/// Counts the frames drawn.
struct CountingPass final : DrawPass {
    // Keeps a pointer to the caller's counter, which must outlive the pass.
    explicit CountingPass(int& count) : count(&count) {}
    void draw(Scene&, SDL_Renderer*, const Viewport&) override { ++*count; }
    int* count;
};

/// A runtime with an empty scene, played in a window with `event` waiting in the queue, for at
/// most `seconds` of frame time; with `replay`, that record played back instead.
struct WindowRun {
    // Does the whole run, so a test finds everything finished once the object exists. The order
    // matters: the event queue is started and emptied first, the scene and its passes are set up
    // next, and the event is pushed last before the video starts.
    WindowRun(const SDL_Event* event, double seconds, std::function<void(Scene&)> build = {},
              const Recording* replay = nullptr) {
        EXPECT_STREQ(SDL_getenv("SDL_VIDEODRIVER"), "dummy") << "run through CTest";
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops events left over from an earlier run in the same process, which could otherwise
        // end this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        RuntimeConfig config;
        config.data_dir = dir.path();
        runtime = std::make_unique<Runtime>(config);
        // The lambda holds its own copy of build, which may be empty; the scene then stays empty.
        runtime->register_scene(0, "Empty", [build](Scene& s) {
            if (build)
                build(s);
        });
        runtime->load_scene(0);
        runtime->service<DrawPasses>().add(1000, std::make_unique<CountingPass>(drawn));
        InputReplayer* replayer =
            replay ? &runtime->emplace_service<InputReplayer>(*runtime, *replay) : nullptr;
        if (event) {
            // SDL_PushEvent wants a pointer it may write through, hence the copy. It returns 1
            // when the event was queued and 0 when a filter dropped it.
            SDL_Event copy = *event;
            EXPECT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
        }
        Options options;
        // Zero leaves the option unset, so the loop has no time limit; the replay tests rely on
        // the record or the event to end it.
        if (seconds > 0.0)
            options.seconds = seconds;
        EXPECT_EQ(start_window_video(), "");
        exit_code = run_windowed(*runtime, options, replayer);
        stop_window_video();
    }
    // The runtime goes first, while SDL's event subsystem is still up; the quit then balances the
    // init in the constructor.
    ~WindowRun() {
        runtime.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Declared before the runtime, so the directory is destroyed after the runtime that keeps its
    // data there.
    test_support::TempDir dir{"sk-window-loop"};
    std::unique_ptr<Runtime> runtime;
    // Stays -1 unless the loop returns, so it can't be mistaken for a success.
    int exit_code = -1;
    int drawn = 0;
};

TEST(WindowLoop, QuitsBeforeItsFirstFrameOnAQuitRequest) {
    for (const SDL_Event& e :
         {key_down(SDLK_ESCAPE), key_down(SDLK_AC_BACK), window_event(SDL_WINDOWEVENT_CLOSE)}) {
        // Each event gets a fresh run. The limit of 30 seconds is far off, so a count of zero
        // frames shows that the event ended the loop and not the clock.
        const WindowRun run(&e, 30.0);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.runtime->clock().frame_count(), 0u) << "event type " << e.type << " did not quit";
    }
}

TEST(WindowLoop, ASceneThatTakesTheBackKeyKeepsTheGameGoing) {
    int backs = 0;
    const SDL_Event escape = key_down(SDLK_ESCAPE);
    // The handler counts into a local by reference, which is sound because the run is over before
    // the test returns. One press must reach the button exactly once.
    const WindowRun run(
        &escape, 0.25, [&](Scene& s) { s.create("Back").add<game::BackButton>().OnBack = [&] { ++backs; }; });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(backs, 1);
    EXPECT_GE(run.runtime->clock().real_time(), 0.25) << "played on to the end of its seconds";
}

TEST(WindowLoop, OtherKeysPlayOnUntilTheSecondsAreOver) {
    const SDL_Event space = key_down(SDLK_SPACE);
    const WindowRun run(&space, 0.25);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_GT(run.runtime->clock().frame_count(), 0u);
    EXPECT_GE(run.runtime->clock().real_time(), 0.25);
}

/// The log's lines of frames drawn and their rate ("900 frames in 15.0 s (60.0 a second)").
int frames_lines(const log::Capture& capture, long drawn) {
    int lines = 0;
    for (const log::Line& l : capture.lines()) {
        long frames = 0;
        double seconds = 0.0, rate = 0.0;
        char close = 0;
        // The format matches up to the character after "a second", so four conversions and a
        // closing bracket mean the whole line fits. "900 frames in 15.0 s (60.0 a second)" gives
        // 900, 15.0, 60.0 and ")". Other log lines fail to match and are passed over.
        if (std::sscanf(l.text.c_str(), "%ld frames in %lf s (%lf a second%c", &frames, &seconds, &rate,
                        &close) == 4 &&
            close == ')') {
            ++lines;
            EXPECT_EQ(l.level, log::Level::Info);
            EXPECT_EQ(frames, drawn);
            EXPECT_GT(seconds, 0.0);
            EXPECT_GT(rate, 0.0);
        }
    }
    return lines;
}

TEST(WindowLoop, GivenSecondsItEndsWithOneLineOfItsFramesAndTheirRate) {
    // The rate is frames over seconds, 900 / 15.0 = 60.0; with no time passed it is given as 0.0
    // instead of a division by zero.
    EXPECT_EQ(frames_line(900, 15.0), "900 frames in 15.0 s (60.0 a second)");
    EXPECT_EQ(frames_line(0, 0.0), "0 frames in 0.0 s (0.0 a second)");
    log::Capture capture;
    const SDL_Event space = key_down(SDLK_SPACE);
    const WindowRun run(&space, 0.25);
    EXPECT_GT(run.drawn, 0);
    EXPECT_EQ(frames_lines(capture, run.drawn), 1);
}

/// A record of `frames` frames of `dt` seconds each, with no input.
Recording still_record(int frames, double dt) {
    Recording rec;
    // Marks the record as whole, as one read to its end line would be.
    rec.complete = true;
    for (int i = 0; i < frames; ++i) {
        InputFrame f;
        f.dt = dt;
        rec.frames.push_back(f);
    }
    return rec;
}

TEST(WindowedReplay, PlaysEveryFrameOfTheRecordAtItsFrameTimes) {
    const Recording rec = still_record(6, 0.02);
    log::Capture capture;
    const WindowRun run(nullptr, 0.0, {}, &rec);
    EXPECT_EQ(frames_lines(capture, run.drawn), 0) << "not given --seconds";
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.runtime->clock().frame_count(), 6u);
    // Six frames of 0.02 s come to 0.12 s; the tolerance allows for rounding as they are added up.
    // The clock follows the recorded times and not the wall clock.
    EXPECT_NEAR(run.runtime->clock().real_time(), 6 * 0.02, 1e-9);
    EXPECT_EQ(run.drawn, 6) << "a window that shows draws every frame";
}

TEST(WindowedReplay, DrawsNothingWhileTheAppIsInTheBackground) {
    const Recording rec = still_record(6, 0.02);
    // Waits in the queue before the loop starts, so the app counts as in the background from the
    // first frame on.
    const SDL_Event background = of_type(SDL_APP_WILLENTERBACKGROUND);
    const WindowRun run(&background, 0.0, {}, &rec);
    EXPECT_EQ(run.runtime->clock().frame_count(), 6u) << "the record plays on";
    EXPECT_EQ(run.drawn, 0);
}

TEST(WindowedReplay, APersonsBackKeyEndsItWithoutReachingTheScene) {
    int backs = 0;
    const Recording rec = still_record(6, 0.02);
    const SDL_Event escape = key_down(SDLK_ESCAPE);
    const WindowRun run(
        &escape, 0.0, [&](Scene& s) { s.create("Back").add<game::BackButton>().OnBack = [&] { ++backs; }; },
        &rec);
    EXPECT_EQ(run.exit_code, 0);
    // The scene has a button that would take the key, as in the live game, but during a replay the
    // key ends the playback before a single frame is played.
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(run.runtime->clock().frame_count(), 0u);
}

} // namespace
} // namespace sk::app
