// Peak memory of a headless process holding the 200-enemy stress scene: the real arena as a
// headless run builds it, 200 enemies of the five kinds with all their components and 600 of
// their and the player's shots in flight, topped up every frame for 15 seconds of play; then, as
// `--screenshot` does, the game's pictures painted and one 1920x1080 frame drawn by the software
// renderer. The figure is the process's resident high-water mark (getrusage ru_maxrss), so run
// this program on its own: counter start_mb before the arena is built, peak_mb after the play,
// drawn_mb after the drawn frame.
//
// Target: peak_mb <= 150 (and drawn_mb, the most a headless run can hold, under it too).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <SDL.h>

#include "bench/held_arena.h"
#include "engine/core/log.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"

namespace {

double peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_StressPeakMemory(benchmark::State& state) {
    sk::log::set_console_level(sk::log::Level::Error);
    const double start = peak_mb();
    sk::bench::HeldArena arena(
        {.enemies = 200, .through_gates = false, .bullets = 600, .seed = 11, .warmup_frames = 120});
    double enemies = 0.0, bullets = 0.0;
    for (auto _ : state) {
        arena.frame();
        enemies += static_cast<double>(arena.enemies());
        bullets += static_cast<double>(arena.bullets());
    }
    const double played = peak_mb();

    SDL_Init(0);
    sk::Runtime& runtime = arena.runtime();
    sk::register_world_pass(runtime);
    sk::ui::install_ui(runtime);
    sk::game::content::register_art(runtime.service<sk::TextureRegistry>());
    sk::SurfacePtr surface = sk::make_surface(1920, 1080);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    sk::draw_frame(runtime, renderer, {surface->w, surface->h});
    SDL_RenderPresent(renderer);
    runtime.service<sk::TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);

    const double n = static_cast<double>(state.iterations());
    state.counters["start_mb"] = start;
    state.counters["peak_mb"] = played;
    state.counters["drawn_mb"] = peak_mb();
    state.counters["enemies"] = enemies / n;
    state.counters["bullets"] = bullets / n;
}

} // namespace

BENCHMARK(BM_StressPeakMemory)->Iterations(900)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
