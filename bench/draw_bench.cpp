// One arena frame drawn by SDL's software renderer onto an offscreen 1920x1080 surface: the real
// scene, the real draw passes (world, widgets, on-screen controls) and the letterbox, as the
// screenshot writer and a phone without a GPU renderer draw it. Counter frame_ms: the median frame.
// arena_frame_plain draws the same without the software renderer's kept copies (the way a GPU
// renderer is driven), for comparison.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "bench/stats.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_frame.h"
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

void draw_arena(benchmark::State& state, bool copies) {
    SDL_Init(0);
    sk::test_support::TempDir dir("sk-bench-draw");
    sk::RuntimeConfig config;
    config.data_dir = dir.path();
    sk::Runtime runtime(config);
    sk::register_world_pass(runtime);
    sk::ui::install_ui(runtime);
    sk::game::content::register_art(runtime.service<sk::TextureRegistry>());
    sk::game::register_scenes(runtime);
    runtime.load_scene(sk::game::kArenaScene);
    for (int i = 0; i < 60; ++i) // the camera settles on the player
        runtime.frame(1.0 / 60.0);
    runtime.service<sk::TextureRegistry>().set_software_copies(copies);

    sk::SurfacePtr surface = sk::make_surface(kWidth, kHeight);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // A first frame makes the textures, as the first frame of a run does.
    sk::draw_frame(runtime, renderer, {kWidth, kHeight});
    SDL_RenderPresent(renderer);

    std::vector<double> ms;
    for (auto _ : state) {
        runtime.frame(1.0 / 60.0);
        const auto t0 = std::chrono::steady_clock::now();
        sk::draw_frame(runtime, renderer, {kWidth, kHeight});
        SDL_RenderPresent(renderer); // the software renderer draws its queue here
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
    }
    runtime.service<sk::TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
    if (!ms.empty()) {
        state.counters["frame_ms"] = quantile(ms, 0.5);
        state.counters["min_ms"] = quantile(ms, 0.0);
        state.counters["p99_ms"] = quantile(ms, 0.99);
        state.counters["max_ms"] = quantile(ms, 1.0);
    }
}
void arena_frame(benchmark::State& state) {
    draw_arena(state, true);
}
void arena_frame_plain(benchmark::State& state) {
    draw_arena(state, false);
}
BENCHMARK(arena_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(arena_frame_plain)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
