#pragma once
// The path of a recorded run, for the arena to race as a ghost: the run replayed headless (a
// RunViewer, as WATCH plays it) and the player's place taken after each of its arena's frames.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "app/record_format.h"
#include "game/player/ghost_track.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// The path of the first arena run of `recording` from frame `first` (the record's frames counted
/// as RunSummary counts them), up to the end of that run, frame `last` or the record's end, the
/// earliest. None, with `why`, when the record holds no arena run there or cannot be played.
std::optional<game::GhostTrack> ghost_track(Recording recording, std::uint64_t first = 0,
                                            std::uint64_t last = std::numeric_limits<std::uint64_t>::max(),
                                            std::string* why = nullptr);

/// The path of the record file at `path` (read through the guarded reader, refused when damaged
/// or of another rule set). None, with one warning line saying why, when there is none.
std::optional<game::GhostTrack> ghost_track_from_file(const std::string& path);

/// Holds `track` for the arena runs of `runtime` (the ones built from now on race it).
void race_ghost(Runtime& runtime, game::GhostTrack track);

/// A finished run kept beside the save, with its record: what a run of its seed races.
struct KeptRun {
    /// What it is, for the log: "the day's run of 2026-12-25", "kept run 12".
    std::string what;
    double score = 0.0;
    std::string record;
    /// The record's frames the run took (RunSummary's).
    std::uint64_t first = 0;
    std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
};

/// The best by score (the earlier of equal ones) of the runs of `seed` kept in `data_dir` with
/// their records: the day's scored run of that seed (daily/) and the runs of the history of that
/// run seed (app/run_seed.h; of a record made before that rule, only a session that began in the
/// arena from that seed: any other started its arena from another state of the generator). None
/// when there is none.
std::optional<KeptRun> best_kept_run(const std::filesystem::path& data_dir, std::uint64_t seed);

/// The path of a kept run; none, with one warning line, when its record does not load, is of
/// another rule set or holds no run.
std::optional<game::GhostTrack> ghost_track_of(const KeptRun& run);

/// Every set run of the session `own` (a daily run, a challenge) races the best kept run of its
/// seed in `own`'s data directory, or the run it names to race when that scored as much, when there
/// is one, as it starts (install_set_runs puts it in place).
void race_best_kept_runs(Runtime& own);

} // namespace sk::app
