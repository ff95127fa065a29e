// The arena at wave 20: the 42 enemies that wave brings (two at a time through the spawner's
// gates, each of a kind drawn as the spawner draws it) fighting the player and the Source with
// their real components, and the shots their guns and the player's fire, stepped headless in
// 1/60 s frames after ten seconds of the fight. The player runs to and fro and jumps, so that the
// crowd is on the move and shoots from a distance, not only in a heap at the Source. Each benchmark iteration
// is one frame; the counters give the simulation time of a frame (ms: median, mean, 99th percentile, worst)
// and what was in the arena (enemies, shots in flight: mean and most).
//
// Target on one core: p99_ms <= 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/held_arena.h"
#include "engine/core/log.h"

namespace {

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

void BM_Wave20(benchmark::State& state) {
    sk::log::set_console_level(sk::log::Level::Error);
    // Wave n brings n + 1 pairs.
    sk::bench::HeldArena arena(
        {.enemies = 42, .through_gates = true, .bullets = 0, .player_patrols = true, .seed = 20});
    std::vector<double> ms;
    ms.reserve(4096);
    double enemies = 0.0, bullets = 0.0;
    std::size_t bullets_max = 0;
    for (auto _ : state) {
        const auto t0 = sk::bench::Clock::now();
        arena.game_frame();
        const double d = sk::bench::ms_since(t0);
        state.SetIterationTime(d / 1000.0);
        ms.push_back(d);
        const std::size_t flying = arena.bullets();
        enemies += static_cast<double>(arena.enemies());
        bullets += static_cast<double>(flying);
        bullets_max = std::max(bullets_max, flying);
        arena.top_up();
    }
    if (ms.empty())
        return;
    double total = 0.0;
    for (double d : ms)
        total += d;
    const double n = static_cast<double>(ms.size());
    state.counters["p50_ms"] = quantile(ms, 0.5);
    state.counters["mean_ms"] = total / n;
    state.counters["p99_ms"] = quantile(ms, 0.99);
    state.counters["max_ms"] = quantile(ms, 1.0);
    state.counters["enemies"] = enemies / n;
    state.counters["bullets"] = bullets / n;
    state.counters["bullets_max"] = static_cast<double>(bullets_max);
}

} // namespace

// A minute of the fight.
BENCHMARK(BM_Wave20)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
