#pragma once
// A kept run played again: a runtime of its own, in a scratch data directory holding the files
// the record started from, stepped by the record's frames. A record holds its session from the
// start, so the run is reached by playing the frames before it without drawing them; a jump on
// the timeline does the same from the start again (a fraction of a second for minutes of play).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/record_format.h"

namespace sk {
class Runtime;
}

namespace sk::game {
class RunObserver;
}

namespace sk::app {

class InputReplayer;
class ScratchDir;

class RunViewer final {
  public:
    /// The run of `recording` from frame `first` (the arena's start) to `last` (its end), played
    /// in the window `window_id` (0 for none; see InputReplayer::set_window_id).
    RunViewer(Recording recording, std::uint64_t first, std::uint64_t last, std::uint32_t window_id = 0);
    ~RunViewer();
    RunViewer(const RunViewer&) = delete;
    RunViewer& operator=(const RunViewer&) = delete;

    /// Whether the run can be played; error() says why not.
    bool ok() const { return runtime_ != nullptr; }
    const std::string& error() const { return error_; }

    Runtime& runtime() const { return *runtime_; }
    std::uint64_t first() const { return first_; }
    std::uint64_t last() const { return last_; }
    /// The record's frames played so far.
    std::uint64_t frame() const;
    bool at_end() const;

    /// Plays the next frame of the record.
    void step();
    /// Starts again and plays, undrawn, to `frame` (held between first() and last()).
    bool seek(std::uint64_t frame);
    /// Called with the runtime about to go when a jump back starts again (its textures to release).
    std::function<void(Runtime&)> on_restart;
    /// Rises each time the runtime is made anew.
    int generation() const { return generation_; }

    /// The run as seen from its first frame on; null before it.
    const game::RunObserver* observer() const { return observer_.get(); }

  private:
    bool start();

    Recording recording_;
    std::uint64_t first_;
    std::uint64_t last_;
    std::string error_;
    std::unique_ptr<ScratchDir> dir_;
    std::unique_ptr<Runtime> runtime_;
    InputReplayer* replayer_ = nullptr;
    int generation_ = 0;
    std::uint32_t window_id_ = 0;
    std::unique_ptr<game::RunObserver> observer_;
};

} // namespace sk::app
