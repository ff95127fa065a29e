// The arena at wave 20: the 42 enemies that wave brings (two at a time through the spawner's
// gates, each of a kind drawn as the spawner draws it) fighting the player and the Source with
// their real components, and the shots their guns and the player's fire, stepped headless in
// 1/60 s frames after ten seconds of the fight. The player runs to and fro and jumps, so that the
// crowd is on the move and shoots from a distance, not only in a heap at the Source. Each benchmark iteration
// is one frame; the counters give the simulation time of a frame (ms: median, mean, 99th percentile, worst)
// and what was in the arena (enemies, shots in flight: mean and most). allocs_per_frame counts the
// operator new calls of a frame (mean); allocs_per_quiet_frame those of the frames that make
// nothing (no object, sequence or delayed call; no component starting), quiet_frames their share.
// cpu_mean_ms and cpu_p99_ms are the frame on the thread's CPU clock; pool_chunks the chunks the
// scene's block pool holds at the end, pool_chunks_in_play those it took during the minute,
// pool_carved_kb what it has handed out of them (its high-water mark).
//
// Target on one core: p99_ms <= 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/held_arena.h"
#include "bench/thread_clock.h"
#include "engine/core/log.h"
#include "tests/support/counting_new.h"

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
    std::vector<double> ms, cpu_ms;
    ms.reserve(4096);
    cpu_ms.reserve(4096);
    const std::size_t chunks_before = arena.scene().pool().chunks();
    double enemies = 0.0, bullets = 0.0;
    std::size_t bullets_max = 0;
    double allocs = 0.0, quiet_allocs = 0.0, quiet = 0.0;
    for (auto _ : state) {
        const sk::Scene& scene = arena.scene();
        const auto made = [&scene] {
            return scene.objects_made() + scene.sequences_started() + scene.calls_scheduled();
        };
        const bool starting = scene.has_pending_start();
        const std::uint64_t made_before = made();
        const std::size_t allocs_before = sk::test_support::allocation_count();
        const double c0 = sk::bench::thread_cpu_ms();
        const auto t0 = sk::bench::Clock::now();
        arena.game_frame();
        const double d = sk::bench::ms_since(t0);
        cpu_ms.push_back(sk::bench::thread_cpu_ms() - c0);
        const auto frame_allocs = static_cast<double>(sk::test_support::allocation_count() - allocs_before);
        allocs += frame_allocs;
        if (!starting && made() == made_before) {
            quiet += 1.0;
            quiet_allocs += frame_allocs;
        }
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
    double total = 0.0, cpu_total = 0.0;
    for (double d : ms)
        total += d;
    for (double d : cpu_ms)
        cpu_total += d;
    const double n = static_cast<double>(ms.size());
    state.counters["p50_ms"] = quantile(ms, 0.5);
    state.counters["mean_ms"] = total / n;
    state.counters["p99_ms"] = quantile(ms, 0.99);
    state.counters["max_ms"] = quantile(ms, 1.0);
    state.counters["cpu_mean_ms"] = cpu_total / n;
    state.counters["cpu_p99_ms"] = quantile(cpu_ms, 0.99);
    const sk::BlockPool& pool = arena.scene().pool();
    state.counters["pool_chunks"] = static_cast<double>(pool.chunks());
    // Carved so far: the most the scene's objects, components and lists have held at once.
    state.counters["pool_carved_kb"] =
        static_cast<double>(pool.chunks() * sk::BlockPool::chunk_bytes() - pool.room()) / 1024.0;
    state.counters["pool_chunks_in_play"] =
        static_cast<double>(arena.scene().pool().chunks() - chunks_before);
    state.counters["enemies"] = enemies / n;
    state.counters["bullets"] = bullets / n;
    state.counters["bullets_max"] = static_cast<double>(bullets_max);
    state.counters["allocs_per_frame"] = allocs / n;
    state.counters["allocs_per_quiet_frame"] = quiet > 0.0 ? quiet_allocs / quiet : 0.0;
    state.counters["quiet_frames"] = quiet / n;
}

} // namespace

// A minute of the fight.
BENCHMARK(BM_Wave20)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
