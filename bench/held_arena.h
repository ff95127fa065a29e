#pragma once
// The real arena, headless, held at a fixed crowd: as a headless run builds it (runtime, input,
// the game's scenes, scene 2), with the wave spawner switched off so that the benchmark holds the
// count, the player and the Source unhurt and the player holding the fire control (and, when
// asked, running to and fro and jumping, so that the crowd follows and shoots from a distance). Enemies are
// unhurt too, so none leaves but a bomb carrier that blows itself up; each one gone is replaced.
// Every frame is one 1/60 s frame of the game's own loop.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/weapon_parts.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/Spawners.h"

namespace sk::bench {

inline constexpr double kFrame = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;
inline double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct HeldArenaDef {
    /// Live enemies kept in the arena.
    int enemies = 42;
    /// Where new enemies come in: at the spawner's two gates in pairs, one pair a frame and each of
    /// a kind drawn from the game's random generator as the spawner draws it (a late wave, whose
    /// spawn delay has run down to nothing); otherwise spread along the floor, the five kinds in
    /// turn.
    bool through_gates = true;
    /// Shots kept in flight, half the player's and half the enemies', topped up at random places
    /// and headings; 0 leaves only the shots the guns fire.
    int bullets = 0;
    /// The player runs two seconds one way, two the other, jumping once a second.
    bool player_patrols = false;
    std::uint64_t seed = 20;
    /// Frames run before the benchmark begins (the crowd comes in and reaches the fight).
    int warmup_frames = 600;
};

class HeldArena {
  public:
    explicit HeldArena(const HeldArenaDef& def)
        : def_(def),
          dir_(std::filesystem::temp_directory_path() / ("sk-held-arena-" + std::to_string(::getpid()))),
          rng_(static_cast<std::mt19937::result_type>(def.seed)) {
        std::filesystem::create_directories(dir_);
        RuntimeConfig config;
        config.data_dir = dir_;
        config.seed = def.seed;
        runtime_ = std::make_unique<Runtime>(config);
        runtime_->service<InputState>();
        game::register_scenes(*runtime_);
        runtime_->load_scene(game::kArenaScene);
        Scene& s = scene();
        auto& spawners = *s.find_object_of_type<game::Spawners>();
        gates_[0] = spawners.spawnerR;
        gates_[1] = spawners.spawnerL;
        spawners.object().set_active(false);
        auto& player = *s.find_object_of_type<game::PlayerMovemnt>();
        player.Health = player.MaxHealth = kUnhurt;
        auto& source = *s.find_object_of_type<game::SourceHealth>();
        source.ObjectHealth = source.MaxHealth = kUnhurt;
        runtime_->service<InputState>().set_axis("Vertical", 1.f);
        const game::EnemyDrops drops = game::enemy_drops();
        for (const game::EnemyDef& kind : game::kEnemyKinds) {
            kinds_.push_back(game::enemy_template(kind, drops));
            enemy_bullets_.push_back(game::enemy_bullet(kind));
        }
        player_bullet_ = game::normal_bullet();
        top_up();
        for (int i = 0; i < def_.warmup_frames; ++i)
            frame();
    }
    ~HeldArena() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    HeldArena(const HeldArena&) = delete;
    HeldArena& operator=(const HeldArena&) = delete;

    Runtime& runtime() { return *runtime_; }
    Scene& scene() { return *runtime_->scene(); }

    /// One frame of the game, then the crowd brought back to its counts (not part of the frame).
    void frame() {
        game_frame();
        top_up();
    }
    /// Just the game's frame (after the player's input for it), for timing it alone; call
    /// top_up() after.
    void game_frame() {
        if (def_.player_patrols) {
            InputState& input = runtime_->service<InputState>();
            input.set_axis("Horizontal", (frames_ / 120) % 2 == 0 ? 1.f : -1.f);
            input.set_button("Jump", frames_ % 60 == 0);
        }
        ++frames_;
        runtime_->frame(kFrame);
    }

    void top_up() {
        Scene& s = scene();
        int live = 0;
        for (game::EnemyAI* e : s.service<game::EnemyRoster>().live()) {
            ++live;
            e->EnemyHealth = kUnhurt;
        }
        if (def_.through_gates) {
            // A pair a frame, as the spawner releases a late wave.
            for (int gate = 0; gate < 2 && live < def_.enemies; ++gate, ++live) {
                const Template& kind = kinds_[static_cast<std::size_t>(runtime_->random().range(0, 5))];
                const Transform& at = gates_[gate]->transform();
                s.instantiate(kind, glm::vec2(at.position()), at.rotation())
                    .get<game::EnemyAI>()
                    ->EnemyHealth = kUnhurt;
            }
        } else {
            std::uniform_real_distribution<float> across(-30.f, 30.f);
            for (; live < def_.enemies; ++live) {
                const Template& kind = kinds_[next_kind_++ % kinds_.size()];
                s.instantiate(kind, {across(rng_), 1.5f}).get<game::EnemyAI>()->EnemyHealth = kUnhurt;
            }
        }
        std::uniform_real_distribution<float> across(-30.f, 30.f), up(0.5f, 8.f), unit(0.f, 1.f);
        for (int i = static_cast<int>(bullets()); i < def_.bullets; ++i) {
            const Template& t = (i & 1) != 0
                                    ? player_bullet_
                                    : enemy_bullets_[static_cast<std::size_t>(i) % enemy_bullets_.size()];
            const float a = (unit(rng_) - 0.5f) * 1.4f + (unit(rng_) < 0.5f ? 0.f : 3.14159265f);
            const float speed = 20.f + 80.f * unit(rng_);
            s.instantiate(t, {across(rng_), up(rng_)})
                .get<Projectile>()
                ->set_velocity({speed * std::cos(a), speed * std::sin(a)});
        }
    }

    std::size_t enemies() { return scene().service<game::EnemyRoster>().live().size(); }
    std::size_t bullets() { return scene().service<PhysicsWorld>().projectiles().size(); }

  private:
    static constexpr float kUnhurt = 1e9f;

    HeldArenaDef def_;
    std::filesystem::path dir_;
    std::mt19937 rng_;
    std::unique_ptr<Runtime> runtime_;
    Object* gates_[2] = {nullptr, nullptr};
    std::vector<Template> kinds_;
    std::vector<Template> enemy_bullets_;
    Template player_bullet_;
    std::size_t next_kind_ = 0;
    long frames_ = 0;
};

} // namespace sk::bench
