#pragma once
// One run of a session's record as a record of its own: what a challenge of it carries. A record
// holds its session from the start; a run begun after the menus (or after other runs) is, under
// the reseeding rule (app/run_seed.h), the same run as one begun straight in the arena from its
// run's seed and the progress record it started with. So the run's frames, from the arena's
// first, with that seed and record as the start, are a record that replays (and --verify takes)
// as it is.
#include <cstdint>
#include <optional>
#include <string>

#include "app/record_format.h"

namespace sk::app {

/// The frame of `session` that the run holding frame `first` began at (its arena loaded after
/// that many frames); none for a record made before the reseeding rule or with no run begun
/// there.
std::optional<std::uint64_t> run_start(const Recording& session, std::uint64_t first);

/// The run of `session` that holds frame `first`, up to frame `last` (the record's end at most),
/// as a record of its own: version 3, the arena first, the run's seed, the progress record and
/// settings as they were at the run's first frame (the session replayed headless up to there,
/// as WATCH plays it), the run's frames (the first holding the whole input state then) and the
/// result the run came to (the replay played on to `last`, watched from the run's first frame).
/// None, with `why`, for a record made before the rule, holding no run there or that cannot play.
std::optional<Recording> run_of_session(const Recording& session, std::uint64_t first, std::uint64_t last,
                                        std::string& why);

} // namespace sk::app
