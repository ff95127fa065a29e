// The ghost of a six-minute run: its record (the bot's run of seed 2, 21,600 frames, made here in
// memory) replayed headless and the player's place taken every frame, as a daily run or a
// challenge does it before its arena is built. Counters: ghost_ms, the median on the wall clock,
// and cpu_ms, the median on the thread's CPU clock; samples, the path's length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ghost_path.h"
#include "app/options.h"
#include "app/record_codec.h"
#include "app/recorder.h"
#include "app/run_records.h"
#include "app/session.h"
#include "bench/stats.h"
#include "bench/thread_clock.h"
#include "engine/core/runtime.h"
#include "game/bot/autoplay.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFrames = 6 * 60 * 60;

sk::app::Recording six_minutes() {
    sk::test_support::TempDir dir("sk-ghost-bench");
    sk::app::Options opt;
    opt.seed = 2;
    opt.scene = sk::game::kArenaScene;
    opt.headless = true;
    sk::app::RecordHeader header;
    header.seed = opt.seed;
    header.scene = opt.scene;
    header.autoplay = true;
    header.headless = true;
    header.has_start = true;
    sk::app::InputRecorder* recorder = nullptr;
    const std::unique_ptr<sk::Runtime> runtime = sk::app::start_runtime(opt, dir.path(), [&](sk::Runtime& r) {
        r.emplace_service<sk::game::bot::Autoplay>(r, sk::game::bot::bot_seed(opt.seed));
        recorder = &r.emplace_service<sk::app::InputRecorder>(r, header, sk::app::recorded_axes(),
                                                              sk::app::recorded_buttons());
    });
    recorder->set_frame_seconds(1.0 / 60.0);
    for (int i = 0; i < kFrames; ++i)
        runtime->frame(1.0 / 60.0);
    std::string why;
    std::optional<sk::app::Recording> rec = sk::app::parse_recording(recorder->text(), why);
    return rec ? std::move(*rec) : sk::app::Recording{};
}

void BM_GhostOfSixMinutes(benchmark::State& state) {
    const sk::app::Recording rec = six_minutes();
    if (rec.frames.size() != static_cast<std::size_t>(kFrames)) {
        state.SkipWithError("the record was not made");
        return;
    }
    std::vector<double> wall, cpu;
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = sk::bench::thread_cpu_ms();
        const std::optional<sk::game::GhostTrack> track = sk::app::ghost_track(rec);
        cpu.push_back(sk::bench::thread_cpu_ms() - c0);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        samples = track ? track->samples.size() : 0;
        benchmark::DoNotOptimize(samples);
    }
    state.counters["ghost_ms"] = sk::bench::quantile(wall, 0.5);
    state.counters["cpu_ms"] = sk::bench::quantile(cpu, 0.5);
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_GhostOfSixMinutes)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
