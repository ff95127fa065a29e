#pragma once
// The program's side of the set runs (game/scenes/set_runs.h): a run asked in the player's
// session is played in a runtime of its own, on a scratch data directory holding the run's start
// files, from the arena scene, recorded from its first frame; its record replays (and --verify
// takes it) as it is. The player's runtime waits meanwhile; when the run is over its outcome is
// handed back there. The desktop's window loop, the page's loop and the tests each step the run
// through SetRunPlay.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/service.h"
#include "game/scenes/set_runs.h"

namespace sk {
class InputDevices;
class Runtime;
} // namespace sk

namespace sk::game {
class RunObserver;
}

namespace sk::app {

class GameWindow;
class InputRecorder;
class ScratchDir;
struct Options;

/// Called with a set run's runtime before its arena scene is built, after its input devices and
/// bot, before its recorder (which then sees what it writes). What it puts in place must not
/// change how the run plays: the record replays without it.
using SetRunHook = std::function<void(Runtime& run_runtime, const game::SetRun& run)>;

/// What the player's session adds to every set run it plays.
struct SetRunSetup final : RuntimeService {
    std::vector<SetRunHook> before_scene;
};

/// Lets the game ask for set runs in the player's runtime, and check a record by replaying it
/// (SetRuns::verify, the code of --verify). Call before the first scene is built (its DAILY
/// button looks for the service).
game::SetRuns& install_set_runs(Runtime& own);

/// One set run being played.
class SetRunPlay final {
  public:
    struct Setup {
        /// A person plays: the window's input devices are put in place (none for the bot).
        bool devices = true;
        /// The bot plays.
        bool autoplay = false;
        SetRunHook before_scene;
    };

    SetRunPlay(game::SetRuns::Request request, const Setup& setup);
    ~SetRunPlay();
    SetRunPlay(const SetRunPlay&) = delete;
    SetRunPlay& operator=(const SetRunPlay&) = delete;

    /// Whether the run could be started; error() says why not.
    bool ok() const { return runtime_ != nullptr; }
    const std::string& error() const { return error_; }
    const game::SetRun& run() const { return request_.run; }

    Runtime& runtime() const { return *runtime_; }
    /// The run's input devices; null without them.
    InputDevices* devices() const { return devices_; }

    /// Plays a frame of `dt` seconds. `exact`: the frame's time is `dt` as given (headless);
    /// otherwise the recorder reads the real clock, as a person's session does.
    void frame(double dt, bool exact = false);
    std::uint64_t frames() const;
    /// The run has come to its end (the death screen shows).
    bool finished() const;
    /// The run is over: its arena left (the death screen's or the pause panel's buttons), or the
    /// run's game asked to quit.
    bool over() const;

    /// What the run came to and its record, as far as it goes.
    game::SetRunOutcome outcome() const;
    /// Hands the outcome back to the player's runtime (once).
    void hand_back(Runtime& own);

  private:
    game::SetRuns::Request request_;
    std::string error_;
    std::unique_ptr<ScratchDir> dir_;
    std::unique_ptr<Runtime> runtime_;
    InputDevices* devices_ = nullptr;
    InputRecorder* recorder_ = nullptr;
    std::unique_ptr<game::RunObserver> observer_;
    bool handed_back_ = false;
};

/// The run asked in `own`, taken up and started with the session's hooks (SetRunSetup); null when
/// none is asked. One that cannot start is handed back at once, unfinished.
std::unique_ptr<SetRunPlay> take_set_run(Runtime& own, SetRunPlay::Setup setup);

/// Plays the run asked in `own` in the window until it is over and hands its outcome back (the
/// window's game waits meanwhile). False when the window was asked to close.
bool play_set_run_in_window(GameWindow& window, Runtime& own, const Options& options);

/// Plays the run asked in `own` headless, by the bot, in 1/60 s frames, until a second after it
/// ended or `longest_frames` passed, and hands its outcome back; none when no run was asked.
std::optional<game::SetRunOutcome> play_set_run_headless(Runtime& own, std::uint64_t longest_frames);

} // namespace sk::app
