#pragma once
// Where a run's draws come from. Every arena run starts its simulation afresh as its scene loads
// (Runtime::restart_simulation): the k-th arena run of a session (k from 0) is seeded with
// run_seed(session seed, k), game time back at 0. So a run begun from the menu, after the shop or
// after other runs plays as the same run begun straight in the arena from that seed and the
// progress record it started with. Records of version 3 are made so; version-2 records replay
// without it (the rule they were made under).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/service.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// The seed of arena run `k` of a session of `session_seed`: the session seed for the first
/// (k = 0); for a later one the k-th output of splitmix64 started at the session seed
/// (splitmix64's mix of session_seed + k * 0x9E3779B97F4A7C15).
std::uint64_t run_seed(std::uint64_t session_seed, std::uint64_t k);

/// The arena runs a session has begun, as its runtime loaded their scenes.
struct RunStarts final : RuntimeService {
    std::uint64_t session_seed = 1;
    /// The frames the runtime had run when each arena run's scene loaded (0: before the first).
    std::vector<std::uint64_t> frames;
    /// The seed of the run begun last; none before the first.
    std::optional<std::uint64_t> current() const;
};

/// Makes every arena scene `runtime` loads from now on start a run by the rule above. Call before
/// the first scene loads.
RunStarts& reseed_arena_runs(Runtime& runtime, std::uint64_t session_seed);

/// The run of a record's `runs` (the frames its arena runs began at) that frame `first` of it
/// belongs to: the last begun at or before it; none when none had begun.
std::optional<std::uint64_t> run_at(const std::vector<std::uint64_t>& runs, std::uint64_t first);

} // namespace sk::app
