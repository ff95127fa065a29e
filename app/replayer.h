#pragma once
// The playback of a record's input (--replay), a frame at a time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include "app/record_format.h"
#include "engine/core/service.h"
#include "engine/input/input_state.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// Plays a record's input back: before each frame, dispatch_events() hands the frame's window
/// events to the event sinks (with the recorded window size); the frame's begin_frame then writes
/// the recorded axes, buttons, pointer and touches into InputState. Put it in place after the
/// devices, as the recorder was.
class InputReplayer final : public RuntimeService {
  public:
    InputReplayer(Runtime& runtime, const Recording& recording);

    bool done() const { return next_ >= recording_->frames.size(); }
    std::size_t frames_played() const { return next_; }
    /// The frame time of the next frame.
    double next_frame_seconds() const;
    void dispatch_events();
    /// The window the recorded window events are about (a record keeps no window's id): those
    /// that ask the window's state (hidden, minimised) then ask this one.
    void set_window_id(std::uint32_t id) { window_id_ = id; }
    void begin_frame() override;
    /// Frames whose InputState came out other than recorded (something else wrote it).
    std::size_t mismatches() const { return mismatches_; }

  private:
    Runtime* runtime_;
    const Recording* recording_;
    std::size_t next_ = 0;
    std::vector<std::pair<std::string, float>> axes_;
    std::vector<std::pair<std::string, int>> buttons_;
    glm::vec2 pointer_{0.f};
    int pointer_held_ = 0;
    std::vector<Touch> touches_;
    std::optional<glm::ivec2> screen_;
    std::size_t mismatches_ = 0;
    std::uint32_t window_id_ = 0;
};

} // namespace sk::app
