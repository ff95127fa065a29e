// Start-up: from nothing to the first drawn arena frame (the runtime and its scenes, the art, the
// sound catalogue, one frame of logic, one 1920x1080 frame drawn by the software renderer), as
// `--headless --scene 2 --screenshot` does it, three ways: /none without a content cache (all
// painted and synthesised), /cold with an empty one (made, then written), /warm with a full one
// (read). Counters: first_frame_ms, the median on the wall clock, and cpu_ms, the median on the
// thread's CPU clock, which a busy machine moves far less. A second benchmark writes that frame
// as a screenshot PNG (counter png_ms); others time the pictures and sound effects alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/stats.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_frame.h"
#include "engine/render/png_file.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/content/content_cache.h"
#include "game/content/sounds.h"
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

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Everything up to the first drawn frame, into `surface`, the content kept in `cache` (none
/// when empty).
void first_frame(const std::filesystem::path& data_dir, const std::filesystem::path& cache,
                 SDL_Surface* surface) {
    sk::RuntimeConfig config;
    config.data_dir = data_dir;
    sk::Runtime runtime(config);
    sk::game::content::keep_content_in(runtime, cache);
    sk::game::register_scenes(runtime);
    runtime.load_scene(sk::game::kArenaScene);
    runtime.frame(1.0 / 60.0);
    sk::register_world_pass(runtime);
    sk::ui::install_ui(runtime);
    sk::game::content::register_art(runtime);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    sk::draw_frame(runtime, renderer, {surface->w, surface->h});
    SDL_RenderPresent(renderer);
    runtime.service<sk::TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
}

enum class Cache { None, Cold, Warm };

void start_to_first_frame(benchmark::State& state, Cache cache) {
    SDL_Init(0);
    sk::test_support::TempDir dir("sk-bench-start");
    sk::test_support::TempDir cache_dir("sk-bench-cache");
    if (cache == Cache::Warm) {
        sk::SurfacePtr surface = sk::make_surface(kWidth, kHeight);
        first_frame(dir.path(), cache_dir.path(), surface.get());
    }
    std::vector<double> ms, cpu_ms;
    for (auto _ : state) {
        if (cache == Cache::Cold) {
            state.PauseTiming();
            std::filesystem::remove(cache_dir.file(std::string(sk::game::content::kPicturesCacheFile)));
            std::filesystem::remove(cache_dir.file(std::string(sk::game::content::kSoundsCacheFile)));
            state.ResumeTiming();
        }
        const double c0 = thread_cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        sk::SurfacePtr surface = sk::make_surface(kWidth, kHeight);
        first_frame(dir.path(), cache == Cache::None ? std::filesystem::path() : cache_dir.path(),
                    surface.get());
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
        cpu_ms.push_back((thread_cpu_seconds() - c0) * 1000.0);
    }
    report(state, "first_frame_ms", ms);
    if (!cpu_ms.empty())
        state.counters["cpu_ms"] = quantile(cpu_ms, 0.5);
}
BENCHMARK_CAPTURE(start_to_first_frame, none, Cache::None)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(start_to_first_frame, cold, Cache::Cold)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(start_to_first_frame, warm, Cache::Warm)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The content alone, made or read from a full cache: counters ms (wall) and cpu_ms, medians.
void content(benchmark::State& state, bool pictures, bool cached) {
    SDL_Init(0);
    sk::test_support::TempDir cache_dir("sk-bench-content");
    if (cached) {
        sk::TextureRegistry textures;
        sk::game::content::register_art(textures, cache_dir.path());
        sk::game::content::SoundLibrary sounds;
        sounds.keep_in(cache_dir.path());
        sounds.get(sk::game::content::clip_names::kArShot);
    }
    std::vector<double> ms, cpu_ms;
    for (auto _ : state) {
        const double c0 = thread_cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (pictures) {
            sk::TextureRegistry textures;
            sk::game::content::register_art(textures, cached ? cache_dir.path() : std::filesystem::path());
        } else {
            sk::game::content::SoundLibrary sounds;
            if (cached)
                sounds.keep_in(cache_dir.path());
            for (std::string_view name : sk::game::content::effect_names())
                sounds.get(name);
        }
        const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
        cpu_ms.push_back((thread_cpu_seconds() - c0) * 1000.0);
    }
    report(state, "ms", ms);
    state.counters["cpu_ms"] = quantile(cpu_ms, 0.5);
}
BENCHMARK_CAPTURE(content, pictures_painted, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(content, pictures_from_cache, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(content, effects_made, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(content, effects_from_cache, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void write_screenshot(benchmark::State& state) {
    SDL_Init(0);
    sk::test_support::TempDir dir("sk-bench-png");
    sk::SurfacePtr surface = sk::make_surface(kWidth, kHeight);
    first_frame(dir.path(), {}, surface.get());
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
