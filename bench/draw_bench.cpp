// One arena frame drawn by SDL's software renderer onto an offscreen 1920x1080 surface: the real
// scene, the real draw passes (world, widgets, on-screen controls) and the letterbox, as the
// screenshot writer and a phone without a GPU renderer draw it. Counter frame_ms: the median frame
// on the wall clock; cpu_frame_ms (and the other cpu_ ones) the same on the thread's CPU clock.
// arena_frame_plain draws the same without the software renderer's kept copies (the way a GPU
// renderer is driven), for comparison; shop_frame and shop_frame_plain the shop's first page.
// textures_per_frame: the textures the widgets' painter made, on average a frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/stats.h"
#include "bench/thread_clock.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using sk::bench::quantile;

void draw_scene(benchmark::State& state, int scene, bool copies) {
    SDL_Init(0);
    sk::test_support::TempDir dir("sk-bench-draw");
    sk::RuntimeConfig config;
    config.data_dir = dir.path();
    sk::Runtime runtime(config);
    sk::register_world_pass(runtime);
    sk::ui::install_ui(runtime);
    sk::game::content::register_art(runtime.service<sk::TextureRegistry>());
    sk::game::register_scenes(runtime);
    runtime.load_scene(scene);
    for (int i = 0; i < 60; ++i) // the camera settles on the player, the shop's page comes in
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

    std::vector<double> ms, cpu_ms;
    const std::uint64_t made = sk::ui::UiPainter::textures_made();
    for (auto _ : state) {
        runtime.frame(1.0 / 60.0);
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = sk::bench::thread_cpu_ms();
        sk::draw_frame(runtime, renderer, {kWidth, kHeight});
        SDL_RenderPresent(renderer); // the software renderer draws its queue here
        const double c1 = sk::bench::thread_cpu_ms();
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
        cpu_ms.push_back(c1 - c0);
    }
    const double made_per_frame = static_cast<double>(sk::ui::UiPainter::textures_made() - made) /
                                  static_cast<double>(std::max<std::size_t>(ms.size(), 1));
    runtime.service<sk::TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
    if (!ms.empty()) {
        state.counters["frame_ms"] = quantile(ms, 0.5);
        state.counters["min_ms"] = quantile(ms, 0.0);
        state.counters["p99_ms"] = quantile(ms, 0.99);
        state.counters["max_ms"] = quantile(ms, 1.0);
        state.counters["cpu_frame_ms"] = quantile(cpu_ms, 0.5);
        state.counters["cpu_min_ms"] = quantile(cpu_ms, 0.0);
        state.counters["cpu_p99_ms"] = quantile(cpu_ms, 0.99);
        state.counters["textures_per_frame"] = made_per_frame;
    }
}
void arena_frame(benchmark::State& state) {
    draw_scene(state, sk::game::kArenaScene, true);
}
void arena_frame_plain(benchmark::State& state) {
    draw_scene(state, sk::game::kArenaScene, false);
}
void shop_frame(benchmark::State& state) {
    draw_scene(state, sk::game::kShopScene, true);
}
void shop_frame_plain(benchmark::State& state) {
    draw_scene(state, sk::game::kShopScene, false);
}
BENCHMARK(arena_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(arena_frame_plain)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(shop_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(shop_frame_plain)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
