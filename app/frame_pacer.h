#pragma once
// Frame pacing of the window loop: vsync paces when the renderer has it and it really holds
// frames; otherwise (or with --fps, or while nothing is presented) a frame cap does, by sleeping.
// Times are seconds on a steady clock; the pacer never reads a clock itself.

namespace sk::app {

class FramePacer final {
  public:
    /// `cap_given`: the player asked for `fps` (--fps), which then holds even with vsync.
    /// `refresh_hz`: the display's refresh rate, 0 when unknown.
    FramePacer(int fps, bool cap_given, bool vsync, int refresh_hz);

    /// Called at the end of every frame; `presented` is false when nothing was drawn (window
    /// minimised or hidden), so vsync could not hold the frame. Returns the seconds to sleep.
    double after_frame(double now, bool presented);

    /// Whether vsync alone paces presented frames (it does until it proves not to hold them).
    bool vsync_paces() const { return vsync_ && !cap_given_; }
    double period() const { return period_; }

    /// Presented frames in a row after the start (first uploads, a window being mapped) that the
    /// vsync check leaves out.
    static constexpr int kVsyncWarmupFrames = 30;
    /// Presented frames in a row measured at a time: vsync holds them when they come no faster
    /// than twice the refresh rate. Measured again and again, so that a renderer that stops
    /// holding frames (a window moved to another display, a driver's setting) is capped too.
    static constexpr int kVsyncProbeFrames = 30;
    /// The refresh rate taken when the display gives none (a virtual X server reports 0 Hz).
    static constexpr int kAssumedRefresh = 60;
    /// The shortest mean interval of frames held by vsync at `refresh_hz` (0: unknown).
    static double shortest_vsync_interval(int refresh_hz);

  private:
    double period_;
    bool cap_given_;
    bool vsync_;
    double shortest_vsync_interval_;
    bool have_deadline_ = false;
    double deadline_ = 0.0; // the earliest start of the next frame under the cap
    int warmup_frames_ = 0; // presented frames since the start, up to kVsyncWarmupFrames
    int probe_frames_ = 0;  // presented frames in a row measured by the current probe
    double probe_start_ = 0.0;
};

} // namespace sk::app
