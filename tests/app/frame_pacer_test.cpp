// Frame pacing on a simulated clock: the loop works for `work` seconds a frame, the present waits
// for the next vertical blank when vsync really holds frames, and then it sleeps what the pacer says.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_pacer.h"

namespace sk::app {
namespace {

struct Display {
    bool vsync_holds = false;
    double refresh = 60.0;
};

struct Played {
    int frames = 0;
    double slept = 0.0;
    double seconds = 0.0;
    double rate() const { return frames / seconds; }
};

/// Plays `seconds` of simulated time; `presented(frame)` says whether the frame was drawn.
template <class Presented>
Played play(FramePacer& pacer, const Display& display, double work, double seconds, Presented presented,
            double start = 0.0) {
    Played run;
    double now = start;
    while (now < start + seconds) {
        now += work;
        const bool shown = presented(run.frames);
        if (shown && display.vsync_holds)
            now = std::ceil(now * display.refresh - 1e-9) / display.refresh; // waits for the blank
        const double wait = pacer.after_frame(now, shown);
        EXPECT_GE(wait, 0.0);
        run.slept += wait;
        now += wait;
        ++run.frames;
    }
    run.seconds = now - start;
    return run;
}

const auto always = [](int) { return true; };
const auto never = [](int) { return false; };

TEST(FramePacer, WithoutVsyncSleepsToTheCapInsteadOfSpinning) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        FramePacer pacer(fps, false, false, 60);
        const Played run = play(pacer, {}, 0.002, 10.0, always);
        EXPECT_NEAR(run.rate(), fps, 0.5);
        EXPECT_GT(run.slept, 0.98 * (run.seconds - run.frames * 0.002)); // the rest of every frame asleep
    }
}

TEST(FramePacer, TrustsVsyncThatHoldsFrames) {
    FramePacer pacer(60, false, true, 60);
    const Played run = play(pacer, {true, 60.0}, 0.002, 5.0, always);
    EXPECT_TRUE(pacer.vsync_paces());
    EXPECT_EQ(run.slept, 0.0);
    EXPECT_NEAR(run.rate(), 60.0, 0.5);
}

TEST(FramePacer, VsyncOnAFastDisplayIsNotCappedAtSixty) {
    FramePacer pacer(60, false, true, 144);
    const Played run = play(pacer, {true, 144.0}, 0.002, 5.0, always);
    EXPECT_TRUE(pacer.vsync_paces());
    EXPECT_NEAR(run.rate(), 144.0, 1.0);
}

TEST(FramePacer, VsyncThatDoesNotHoldFramesFallsBackToTheCap) {
    for (int refresh : {0, 60}) { // a refresh rate of 0 is unknown
        SCOPED_TRACE(refresh);
        FramePacer pacer(60, false, true, refresh);
        play(pacer, {false}, 0.001, 1.0, always); // reported, but presents return at once
        EXPECT_FALSE(pacer.vsync_paces());
        const Played later = play(pacer, {false}, 0.001, 10.0, always, 1.0);
        EXPECT_NEAR(later.rate(), 60.0, 0.5);
    }
}

TEST(FramePacer, AnUnknownRefreshIsTakenForSixtyHertz) {
    EXPECT_DOUBLE_EQ(FramePacer::shortest_vsync_interval(0), FramePacer::shortest_vsync_interval(60));
    EXPECT_DOUBLE_EQ(FramePacer::shortest_vsync_interval(144), 0.5 / 144.0);
    // 200 frames a second under a virtual X server (0 Hz) cannot be held by vsync there.
    FramePacer pacer(60, false, true, 0);
    play(pacer, {false}, 0.005, 2.0, always);
    EXPECT_FALSE(pacer.vsync_paces());
    const Played later = play(pacer, {false}, 0.005, 10.0, always, 2.0);
    EXPECT_NEAR(later.rate(), 60.0, 0.5);
}

TEST(FramePacer, TheSlowFirstFramesDoNotPassForVsyncThatHolds) {
    // The first frames upload pictures and wait for the window; then presents return at once.
    FramePacer pacer(60, false, true, 60);
    double now = 0.0;
    for (int i = 0; i < FramePacer::kVsyncWarmupFrames; ++i) {
        now += 0.1;
        EXPECT_EQ(pacer.after_frame(now, true), 0.0);
    }
    for (int i = 0; i <= FramePacer::kVsyncProbeFrames; ++i)
        now += 0.001 + pacer.after_frame(now + 0.001, true);
    EXPECT_FALSE(pacer.vsync_paces()) << "decided on the frames after the slow ones";
}

TEST(FramePacer, VsyncThatStopsHoldingFramesIsCappedLater) {
    Display display{true, 60.0};
    FramePacer pacer(60, false, true, 60);
    const Played held = play(pacer, display, 0.002, 5.0, always);
    EXPECT_TRUE(pacer.vsync_paces());
    EXPECT_EQ(held.slept, 0.0);
    display.vsync_holds = false; // the renderer stops waiting for the blank
    play(pacer, display, 0.001, 1.0, always, 5.0);
    EXPECT_FALSE(pacer.vsync_paces());
    const Played later = play(pacer, display, 0.001, 10.0, always, 6.0);
    EXPECT_NEAR(later.rate(), 60.0, 0.5);
}

TEST(FramePacer, VsyncThatHoldsStaysOnThroughSlowAndMissedFrames) {
    // Frames that miss a blank now and then, or all take two, are still held by vsync.
    for (double work : {0.002, 0.016, 0.02}) {
        SCOPED_TRACE(work);
        FramePacer pacer(60, false, true, 60);
        const Played run = play(pacer, {true, 60.0}, work, 30.0, always);
        EXPECT_TRUE(pacer.vsync_paces());
        EXPECT_EQ(run.slept, 0.0);
    }
}

TEST(FramePacer, AGivenCapHoldsEvenWithVsync) {
    FramePacer pacer(30, true, true, 60);
    const Played run = play(pacer, {true, 60.0}, 0.002, 10.0, always);
    EXPECT_NEAR(run.rate(), 30.0, 1.0);
}

TEST(FramePacer, FramesNotPresentedAreCappedEvenWithVsync) {
    FramePacer pacer(60, false, true, 60);
    play(pacer, {true, 60.0}, 0.002, 1.0, always);
    const Played hidden = play(pacer, {true, 60.0}, 0.0005, 10.0, never, 1.0);
    EXPECT_NEAR(hidden.rate(), 60.0, 0.5);
    EXPECT_GT(hidden.slept, 0.9 * hidden.seconds);
    EXPECT_TRUE(pacer.vsync_paces()); // drawing again, vsync paces again
    const Played shown = play(pacer, {true, 60.0}, 0.002, 2.0, always, 1.0 + hidden.seconds);
    EXPECT_EQ(shown.slept, 0.0);
}

TEST(FramePacer, HiddenFramesDoNotPassForVsyncThatHolds) {
    // Hidden frames are slept to the cap; measured with them, vsync that ignores presents would
    // seem to hold frames.
    FramePacer pacer(60, false, true, 60);
    play(pacer, {false}, 0.001, 2.0, [](int frame) { return frame % 2 == 0; });
    play(pacer, {false}, 0.001, 1.0, always, 2.0);
    EXPECT_FALSE(pacer.vsync_paces());
}

TEST(FramePacer, AStallIsNotCaughtUpWithABurst) {
    FramePacer pacer(60, false, false, 60);
    double now = 0.0;
    for (int i = 0; i < 60; ++i)
        now += 0.001 + pacer.after_frame(now + 0.001, true);
    now += 1.0; // a second-long frame (window dragged, breakpoint)
    const double after_stall = pacer.after_frame(now, true);
    EXPECT_EQ(after_stall, 0.0);
    now += 0.001;
    EXPECT_NEAR(pacer.after_frame(now, true), 1.0 / 60.0 - 0.001, 1e-9); // a whole frame again
}

} // namespace
} // namespace sk::app
