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

    /// Presented frames measured before deciding whether vsync holds them.
    static constexpr int kVsyncProbeFrames = 30;

  private:
    double period_;
    bool cap_given_;
    bool vsync_;
    double shortest_vsync_interval_;
    bool have_deadline_ = false;
    double deadline_ = 0.0; // the earliest start of the next frame under the cap
    int probe_frames_ = 0;
    double probe_start_ = 0.0;
};

} // namespace sk::app
