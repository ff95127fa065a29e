/*
 * Gives each arena scene load its own seed, from the session seed and the number of arena loads so
 * far. The load hook uses the size of frames as the new run's index and then appends to it, so
 * afterwards size less one is the current run.
 */
#include "app/run_seed.h"

#include "engine/core/runtime.h"
#include "game/scenes/scenes.h"

namespace sk::app {

std::uint64_t run_seed(std::uint64_t session_seed, std::uint64_t k) {
    if (k == 0)
        return session_seed;
    std::uint64_t z = session_seed + k * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::optional<std::uint64_t> RunStarts::current() const {
    if (frames.empty())
        return std::nullopt;
    return run_seed(session_seed, frames.size() - 1);
}

RunStarts& reseed_arena_runs(Runtime& runtime, std::uint64_t session_seed) {
    RunStarts& starts = runtime.service<RunStarts>();
    starts.session_seed = session_seed;
    starts.frames.clear();
    runtime.set_load_hook([&starts](Runtime& r, int build_index) {
        if (build_index != game::kArenaScene)
            return;
        // Before anything of the arena is built: its first draw is the run's first.
        r.restart_simulation(run_seed(starts.session_seed, starts.frames.size()));
        // Appended after seeding: the first load sees size 0 and gets the session seed itself.
        starts.frames.push_back(r.clock().frame_count());
    });
    return starts;
}

std::optional<std::uint64_t> run_at(const std::vector<std::uint64_t>& runs, std::uint64_t first) {
    std::optional<std::uint64_t> k;
    // Needs runs in ascending order: with {0, 500, 900} and first 600 it stops at 900 and gives 1.
    for (std::uint64_t i = 0; i < runs.size() && runs[i] <= first; ++i)
        k = i;
    return k;
}

} // namespace sk::app
