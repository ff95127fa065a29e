// How much a late wave heaps up: a headless run of the arena played by the built-in player (as
// --autoplay plays it), the player and the Source unhurt so that the run lasts, stepped in 1/60 s
// frames to the tenth wave; through that wave's minute, every frame, the most enemies that stand
// within 0.5 units of one of them (itself counted). Counters: the most over the minute
// (`most_within_half_unit`), the same of the enemies standing on the floor (`most_on_floor`: not
// climbing a barricade, hopping or on a platform), the frames' mean of the first (`mean_most`), the live
// enemies' mean, and the wall and thread CPU time of the whole run (the steering is part of every frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/thread_clock.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "game/bot/autoplay.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/scenes.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/Spawners.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kUnhurt = 1e9f;
constexpr float kNear = 0.5f;
constexpr int kWave = 10;
// Below this, an enemy's middle is on the floor (every kind stands at 0.7 to 1); higher, it is
// climbing a barricade, hopping or on a platform.
constexpr float kOnFloor = 1.2f;

/// The most points within kNear of one of them (itself counted): sorted by x, each one's window.
int most_within(std::vector<glm::vec2>& at) {
    std::sort(at.begin(), at.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    int most = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        int n = 0;
        std::size_t j = i;
        while (j > 0 && at[i].x - at[j - 1].x <= kNear)
            --j;
        for (; j < at.size() && at[j].x - at[i].x <= kNear; ++j) {
            const glm::vec2 d = at[j] - at[i];
            n += d.x * d.x + d.y * d.y <= kNear * kNear ? 1 : 0;
        }
        most = std::max(most, n);
    }
    return most;
}

void BM_Wave10Crowd(benchmark::State& state) {
    sk::log::set_console_level(sk::log::Level::Error);
    const std::uint64_t seed = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("sk-crowd-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
        std::filesystem::create_directories(dir);
        const double cpu0 = sk::bench::thread_cpu_ms();
        const auto t0 = std::chrono::steady_clock::now();
        int most = 0, most_floor = 0;
        double mean_most = 0.0, live = 0.0;
        long sampled = 0;
        {
            sk::RuntimeConfig config;
            config.data_dir = dir;
            config.seed = seed;
            auto runtime = std::make_unique<sk::Runtime>(config);
            runtime->service<sk::InputState>();
            sk::game::register_scenes(*runtime);
            runtime->load_scene(sk::game::kArenaScene);
            runtime->emplace_service<sk::game::bot::Autoplay>(*runtime, sk::game::bot::bot_seed(seed));
            sk::Scene& s = *runtime->scene();
            auto& player = *s.find_object_of_type<sk::game::PlayerMovemnt>();
            auto& source = *s.find_object_of_type<sk::game::SourceHealth>();
            const auto& waves = *s.find_object_of_type<sk::game::Spawners>();
            std::vector<glm::vec2> at, floor;
            const long cap = static_cast<long>((kWave + 2) * 60.0 / kFrame);
            for (long i = 0; i < cap && waves.waves_started() <= kWave; ++i) {
                player.Health = player.MaxHealth = kUnhurt;
                source.ObjectHealth = source.MaxHealth = kUnhurt;
                runtime->frame(kFrame);
                if (waves.waves_started() != kWave)
                    continue;
                at.clear();
                for (sk::game::EnemyAI* e : s.service<sk::game::EnemyRoster>().live())
                    at.push_back(glm::vec2(e->transform().position()));
                floor.clear();
                for (glm::vec2 p : at)
                    if (p.y < kOnFloor)
                        floor.push_back(p);
                most_floor = std::max(most_floor, most_within(floor));
                const int m = most_within(at);
                most = std::max(most, m);
                mean_most += m;
                live += static_cast<double>(at.size());
                ++sampled;
            }
        }
        state.counters["wall_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.counters["cpu_ms"] = sk::bench::thread_cpu_ms() - cpu0;
        state.counters["most_within_half_unit"] = most;
        state.counters["most_on_floor"] = most_floor;
        state.counters["mean_most"] = sampled ? mean_most / static_cast<double>(sampled) : 0.0;
        state.counters["enemies"] = sampled ? live / static_cast<double>(sampled) : 0.0;
        state.counters["frames_in_wave"] = static_cast<double>(sampled);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

} // namespace

// Three runs of the game's seeds.
BENCHMARK(BM_Wave10Crowd)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
