#include "app/frame_pacer.h"

#include "engine/core/log.h"

namespace sk::app {

namespace {
// A display this fast is not expected; frames coming quicker than twice its rate are not held
// by vsync (software GL under a virtual X server reports vsync and ignores it).
constexpr int kFastestExpectedRefresh = 240;
} // namespace

FramePacer::FramePacer(int fps, bool cap_given, bool vsync, int refresh_hz)
    : period_(1.0 / static_cast<double>(fps > 0 ? fps : 60)), cap_given_(cap_given), vsync_(vsync),
      shortest_vsync_interval_(0.5 /
                               static_cast<double>(refresh_hz > 0 ? refresh_hz : kFastestExpectedRefresh)) {}

double FramePacer::after_frame(double now, bool presented) {
    if (!presented && probe_frames_ <= kVsyncProbeFrames)
        probe_frames_ = 0; // the probe measures presented frames in a row only
    if (presented && vsync_paces()) {
        // Check once, over the first presented frames, that vsync holds them.
        if (probe_frames_ == 0)
            probe_start_ = now;
        if (probe_frames_ <= kVsyncProbeFrames && ++probe_frames_ > kVsyncProbeFrames) {
            const double mean = (now - probe_start_) / kVsyncProbeFrames;
            if (mean < shortest_vsync_interval_) {
                vsync_ = false;
                log::info("Vsync does not hold frames; capping them instead");
            }
        }
        if (vsync_) {
            have_deadline_ = false;
            return 0.0;
        }
    }
    if (!have_deadline_) {
        have_deadline_ = true;
        deadline_ = now;
    }
    deadline_ += period_;
    if (deadline_ < now - period_)
        deadline_ = now; // after a stall, go on from here instead of rushing to catch up
    return deadline_ > now ? deadline_ - now : 0.0;
}

} // namespace sk::app
