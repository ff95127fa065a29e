#pragma once
// The recorder of a session's input (--record), a line a frame as it goes.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include "app/record_format.h"
#include "engine/core/service.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"

namespace sk {
class Runtime;
}
namespace sk::game {
class RunObserver;
}

namespace sk::app {

struct RunStarts;

/// Writes the record of a session, one line a frame, as it goes. A runtime service: put it in
/// place after everything that writes InputState (devices, the bot), so that its begin_frame sees
/// what the frame's components will read. It is also the first of the event sinks (it takes its
/// place again every frame), using no event up. It watches the run as it goes (after each frame),
/// and the end line claims the result it came to.
class InputRecorder final : public RuntimeService, public EventSink {
  public:
    /// `axes` and `buttons`: the names recorded (the game's binding table). The header's digests
    /// and version are written as this build's and of its start files.
    InputRecorder(Runtime& runtime, const std::string& path, RecordHeader header,
                  std::vector<std::string> axes, std::vector<std::string> buttons);
    /// The same into memory (the runs kept beside the save): text() has it.
    InputRecorder(Runtime& runtime, RecordHeader header, std::vector<std::string> axes,
                  std::vector<std::string> buttons);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Whether the file could be opened and written; error() says why not (logged once, when it
    /// happens).
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    /// The exact frame time of the frames to come (headless runs). Without it, a frame's time is
    /// the real seconds the runtime's frame was given.
    void set_frame_seconds(double seconds) { frame_seconds_ = seconds; }

    void begin_frame() override;
    void end_frame() override;
    bool handle(const SDL_Event& event) override;

    /// Writes the end line and closes the file (the destructor does it otherwise).
    void finish();
    std::uint64_t frames() const { return frames_; }
    /// What the run has come to so far: what the end line claims.
    RunResult result() const;
    /// A record in memory as far as it goes, with an end line after the frames recorded so far.
    std::string text() const;

  private:
    void start(const RecordHeader& header);
    /// The end line: the frames recorded and the result the run came to.
    std::string end_line() const;

    Runtime* runtime_;
    std::ofstream file_;
    std::ostringstream memory_;
    std::ostream* out_ = nullptr;
    std::string path_;
    bool ok_ = false;
    bool finished_ = false;
    std::string error_;
    std::vector<std::string> axis_names_;
    std::vector<std::string> button_names_;
    std::optional<double> frame_seconds_;
    double last_dt_ = -1.0;
    std::vector<float> axes_;
    std::vector<int> buttons_;
    glm::vec2 pointer_{0.f};
    int pointer_held_ = 0;
    std::vector<Touch> touches_;
    glm::vec2 window_{0.f};
    glm::ivec2 screen_{0};
    std::vector<std::string> pending_events_;
    std::uint64_t frames_ = 0;
    std::unique_ptr<game::RunObserver> run_;
    const RunStarts* starts_ = nullptr;
};

} // namespace sk::app
