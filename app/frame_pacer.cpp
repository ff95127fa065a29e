#include "app/frame_pacer.h"

#include "engine/core/log.h"

namespace sk::app {

double FramePacer::shortest_vsync_interval(int refresh_hz) {
    return 0.5 / static_cast<double>(refresh_hz > 0 ? refresh_hz : kAssumedRefresh);
}

FramePacer::FramePacer(int fps, bool cap_given, bool vsync, int refresh_hz)
    : period_(1.0 / static_cast<double>(fps > 0 ? fps : 60)), cap_given_(cap_given), vsync_(vsync),
      shortest_vsync_interval_(shortest_vsync_interval(refresh_hz)) {}

double FramePacer::after_frame(double now, bool presented) {
    if (!presented)
        probe_frames_ = 0; // a probe measures presented frames in a row only
    if (presented && vsync_paces()) {
        if (warmup_frames_ < kVsyncWarmupFrames) {
            ++warmup_frames_;
        } else if (probe_frames_++ == 0) {
            probe_start_ = now; // the probe's frames are the ones ending after this one
        } else if (probe_frames_ > kVsyncProbeFrames) {
            const double mean = (now - probe_start_) / kVsyncProbeFrames;
            probe_frames_ = 1; // the next probe goes on from this frame
            probe_start_ = now;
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
