#pragma once
// Runs played apart from the player's own record: a seed and the files the run starts from, played
// by the program in a runtime of its own on a scratch data directory, recorded from its first
// frame. The player's record is never touched by one (it pays no coins into it); when it ends, the
// outcome (its result and its record, which replays on its own) comes back to whoever asked, in
// the player's runtime, and the player is back in the session as it was.
//
// The game asks through the SetRuns service, which the program puts in place where it can play
// them (a window, a page, a test); the game never includes the program's code.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/service.h"

namespace sk {
class Runtime;
class Scene;
} // namespace sk

namespace sk::game {

struct SetRun {
    /// What the run is for: "daily" or "challenge".
    std::string kind;
    std::uint64_t seed = 1;
    /// The files its data directory starts with (name, bytes): none for a first start.
    std::vector<std::pair<std::string, std::string>> start_files;
    /// A score shown to beat, where there is one.
    std::optional<double> to_beat;
    /// What the run's screen says it is ("DAILY 2026-12-25 - scored run"), handed back with the outcome.
    std::string label;
    /// A record of a run of the same seed and start to race (a challenge's own), where there is
    /// one: its ghost follows it unless a kept run of the seed scored more than `to_beat`.
    std::string record_to_race;
};

/// What a run came to, as its record claims it (a replay of the record comes to the same).
struct SetRunResult {
    double score = 0.0;
    long long waves = 0;
    long long kills = 0;
    /// Game seconds.
    double time = 0.0;
    /// The run's trace in hexadecimal (see RunObserver::trace).
    std::string trace;
};

struct SetRunOutcome {
    SetRun run;
    /// The run reached its end (the death screen), rather than being left before it.
    bool finished = false;
    SetRunResult result;
    /// The whole record of the run: it replays, and verifies, as it is.
    std::string record;
    /// Why the run could not be played (nothing of it was); empty when it was.
    std::string error;
};

/// A record's replay played a few frames at a time (SetRuns::check): a screen checks a record
/// without holding its frame up.
class SetRunCheck {
  public:
    virtual ~SetRunCheck() = default;
    /// Plays up to `frames` more frames of the replay; true once the check is done.
    virtual bool step(std::uint64_t frames) = 0;
    /// The replay's frames played so far.
    virtual std::uint64_t frames() const = 0;
    /// Once done, what SetRuns::verify says of the record.
    virtual bool result(SetRunResult& replayed, std::string& why) const = 0;
};

/// Set runs asked in a session, for the program to take up after the frame.
class SetRuns final : public RuntimeService {
  public:
    /// Called in the player's runtime when the run is over. It runs after the run's frames, with
    /// the player's scene as it was, so it must hold no pointer into a scene that may be gone.
    using Done = std::function<void(Runtime& own, const SetRunOutcome& outcome)>;

    struct Request {
        SetRun run;
        Done done;
    };

    /// Asks for `run`; the program plays it after this frame. False while another is asked.
    bool play(SetRun run, Done done);
    /// Whether a run is asked and not yet taken up.
    bool asked() const { return request_.has_value(); }

    /// The program's side: the run asked, taken (none when none is).
    std::optional<Request> take();

    /// Replays `record` headless and says what it came to; false with `why` when the record is
    /// refused or its replay does not come to the result it claims. Empty where the program does
    /// not check records.
    std::function<bool(const std::string& record, SetRunResult& replayed, std::string& why)> verify;
    /// The same check, to be played a few frames at a time. Empty where verify is.
    std::function<std::unique_ptr<SetRunCheck>(const std::string& record)> check;

  private:
    std::optional<Request> request_;
};

/// Shows a set run's label at the top of its screen, under the score: the program calls it on the
/// run's first scene. It takes no input and changes nothing of the run.
void show_set_run_label(Scene& scene, const std::string& label);

} // namespace sk::game
