// Start-up: from nothing to the first drawn arena frame (the runtime and its scenes, the painted
// art, the sound catalogue, one frame of logic, one 1920x1080 frame drawn by the software
// renderer), as `--headless --scene 2 --screenshot` does it. Counter first_frame_ms: the median.
// A second benchmark writes that frame as a screenshot PNG (counter png_ms).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "bench/stats.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_frame.h"
#include "engine/render/png_file.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using sk::bench::quantile;

void report(benchmark::State& state, const char* name, const std::vector<double>& ms) {
    if (ms.empty())
        return;
    state.counters[name] = quantile(ms, 0.5);
    state.counters["min_ms"] = quantile(ms, 0.0);
    state.counters["max_ms"] = quantile(ms, 1.0);
}

/// Everything up to the first drawn frame, into `surface`.
void first_frame(const std::filesystem::path& data_dir, SDL_Surface* surface) {
    sk::RuntimeConfig config;
    config.data_dir = data_dir;
    sk::Runtime runtime(config);
    sk::game::register_scenes(runtime);
    runtime.load_scene(sk::game::kArenaScene);
    runtime.frame(1.0 / 60.0);
    sk::register_world_pass(runtime);
    sk::ui::install_ui(runtime);
    sk::game::content::register_art(runtime.service<sk::TextureRegistry>());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    sk::draw_frame(runtime, renderer, {surface->w, surface->h});
    SDL_RenderPresent(renderer);
    runtime.service<sk::TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
}

void start_to_first_frame(benchmark::State& state) {
    SDL_Init(0);
    sk::test_support::TempDir dir("sk-bench-start");
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sk::SurfacePtr surface = sk::make_surface(kWidth, kHeight);
        first_frame(dir.path(), surface.get());
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
    }
    report(state, "first_frame_ms", ms);
}
BENCHMARK(start_to_first_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void write_screenshot(benchmark::State& state) {
    SDL_Init(0);
    sk::test_support::TempDir dir("sk-bench-png");
    sk::SurfacePtr surface = sk::make_surface(kWidth, kHeight);
    first_frame(dir.path(), surface.get());
    const std::filesystem::path file = dir.file("frame.png");
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!sk::write_png(surface.get(), file)) {
            state.SkipWithError("could not write the PNG");
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
    }
    report(state, "png_ms", ms);
}
BENCHMARK(write_screenshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
