#pragma once
// Game and real time as the runtime advances them; components read time only from here.
#include <cstdint>

namespace sk {

class Clock final {
public:
    /// Game seconds since the runtime started (stops while the time scale is 0).
    double time() const { return time_; }
    /// Real seconds since the runtime started.
    double real_time() const { return real_time_; }
    /// Game seconds of the current frame (real frame time times the time scale).
    float delta_time() const { return delta_time_; }
    float real_delta_time() const { return real_delta_time_; }
    /// The real seconds the current frame was given, exactly (a record keeps them so: replayed,
    /// both clocks add up the same whatever their bases).
    double real_frame_seconds() const { return real_frame_seconds_; }
    /// Game seconds of one physics step.
    float step_duration() const { return step_duration_; }
    float time_scale() const { return time_scale_; }
    /// Negative scales are taken as 0.
    void set_time_scale(float scale) { time_scale_ = scale < 0.f ? 0.f : scale; }
    std::uint64_t frame_count() const { return frame_; }

private:
    friend class Runtime;
    double time_ = 0.0;
    double real_time_ = 0.0;
    double real_frame_seconds_ = 0.0;
    float delta_time_ = 0.f;
    float real_delta_time_ = 0.f;
    float step_duration_ = 0.02f;
    float time_scale_ = 1.f;
    double accumulator_ = 0.0;
    std::uint64_t frame_ = 0;
};

} // namespace sk
