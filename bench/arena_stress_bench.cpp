// A late wave in the real arena, stepped headless in 1/60 s frames: N live enemies of the five
// kinds with their real components (walking and hopping, aiming, firing, hit boxes, the bomb's
// fuse) and about 3N of their and the player's bullets in flight, topped up between frames. Each
// benchmark iteration is one frame; one benchmark per N (.../N). The counters give a frame's mean
// and 99th percentile of simulation time and the cost per enemy of a frame on the thread's CPU
// clock (`mean_ms`, `p99_ms`, `us_per_enemy`) and on the wall clock (`wall_` before each), and the
// ratio of the arena's time per physics step to that of bare Box2D stepping the same N enemy
// bodies with 3N swept sensor bodies.
//
// Targets on one core: at N = 200 p99_ms <= 2 and ratio <= 1; p99_ms <= 2 at 400 and <= 10 at
// 1,600; us_per_enemy at 1,600 at most 1.5 times that at 50.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "bench/stats.h"
#include "bench/thread_clock.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/projectile_system.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/weapon_parts.h"
#include "game/waves/SourceHealth.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
constexpr int kBulletsPerEnemy = 3;
constexpr int kWarmupFrames = 120;
constexpr float kUnhurt = 1e9f;
constexpr int kMostCompared = 400;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- Bare Box2D: the same bodies, and the bullets as swept sensor bodies -------------------------

class RayFirst final : public b2RayCastCallback {
  public:
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float fraction) override {
        hit = true;
        return fraction;
    }
    bool hit = false;
};

/// Mean milliseconds of one step of a world holding `enemies` triangle bodies on a floor and
/// `bullets` small sensor bodies, each of which casts a ray along its step's path (the way a body
/// with no continuous collision is kept from skipping thin targets).
double bare_box2d_step_ms(int enemies, int bullets, int steps) {
    b2World world(b2Vec2(0.f, -9.8f));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-30.f, 30.f), up(0.5f, 8.f), unit(0.f, 1.f);

    b2BodyDef ground_def;
    b2Body* ground = world.CreateBody(&ground_def);
    b2PolygonShape floor;
    floor.SetAsBox(36.f, 1.f, b2Vec2(0.f, -1.f), 0.f);
    ground->CreateFixture(&floor, 0.f);
    for (float side : {-1.f, 1.f}) {
        b2PolygonShape wall;
        wall.SetAsBox(1.f, 15.f, b2Vec2(side * 35.f, 13.f), 0.f);
        ground->CreateFixture(&wall, 0.f);
        b2PolygonShape barricade;
        barricade.SetAsBox(0.6f, 1.f, b2Vec2(side * 25.f, 1.f), 0.f);
        ground->CreateFixture(&barricade, 0.f);
    }

    for (int i = 0; i < enemies; ++i) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.fixedRotation = true;
        d.gravityScale = 3.f;
        d.position.Set(across(rng), 1.f);
        b2Body* b = world.CreateBody(&d);
        b2PolygonShape tri;
        const b2Vec2 pts[3] = {{-0.8f, -0.8f}, {0.8f, -0.8f}, {0.f, 0.8f}};
        tri.Set(pts, 3);
        b2FixtureDef body;
        body.shape = &tri;
        body.friction = 0.f;
        body.density = 1.f;
        // Enemies pass through one another, as in the arena.
        body.filter.categoryBits = 0x2;
        body.filter.maskBits = 0xFFFF & ~0x2;
        b->CreateFixture(&body);
    }
    struct Shot {
        b2Body* body;
        b2Vec2 last;
    };
    std::vector<Shot> shots;
    auto aim = [&](b2Body* b) {
        const float a = (unit(rng) - 0.5f) * 1.4f + (unit(rng) < 0.5f ? 0.f : b2_pi);
        const float speed = 20.f + 80.f * unit(rng);
        b->SetTransform(b2Vec2(across(rng), up(rng)), 0.f);
        b->SetLinearVelocity(b2Vec2(speed * std::cos(a), speed * std::sin(a)));
    };
    for (int i = 0; i < bullets; ++i) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.gravityScale = 0.f;
        b2Body* b = world.CreateBody(&d);
        b2CircleShape c;
        c.m_radius = 0.12f;
        b2FixtureDef f;
        f.shape = &c;
        f.isSensor = true;
        f.filter.categoryBits = 0x4;
        f.filter.maskBits = 0xFFFF & ~0x4;
        b->CreateFixture(&f);
        aim(b);
        shots.push_back({b, b->GetPosition()});
    }

    auto step = [&] {
        world.Step(kStep, 8, 3);
        for (Shot& s : shots) {
            const b2Vec2 now = s.body->GetPosition();
            RayFirst ray;
            if ((now - s.last).LengthSquared() > 0.f)
                world.RayCast(&ray, s.last, now);
            if (ray.hit || std::abs(now.x) > 34.f || now.y < 0.f || now.y > 20.f)
                aim(s.body);
            s.last = s.body->GetPosition();
        }
    };
    for (int i = 0; i < 60; ++i)
        step();
    const auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i)
        step();
    return ms_since(t0) / steps;
}

// ---- The arena ---------------------------------------------------------------------------------

class StressedArena {
  public:
    explicit StressedArena(int enemies)
        : dir_(std::filesystem::temp_directory_path() / "sk-arena-stress"), target_enemies_(enemies),
          target_bullets_(enemies * kBulletsPerEnemy), rng_(11) {
        std::filesystem::create_directories(dir_);
        sk::RuntimeConfig config;
        config.data_dir = dir_;
        runtime_ = std::make_unique<sk::Runtime>(config);
        runtime_->service<sk::InputState>();
        sk::game::register_scenes(*runtime_);
        runtime_->load_scene(sk::game::kArenaScene);
        sk::Scene& s = scene();
        // The waves stay out of it: the benchmark holds the count.
        s.find("Spawners")->set_active(false);
        auto& player = *s.find_object_of_type<sk::game::PlayerMovemnt>();
        player.Health = player.MaxHealth = kUnhurt;
        auto& source = *s.find_object_of_type<sk::game::SourceHealth>();
        source.ObjectHealth = source.MaxHealth = kUnhurt;
        // The player holds the fire control, as in a fight.
        runtime_->service<sk::InputState>().set_axis("Vertical", 1.f);
        const sk::game::EnemyDrops drops = sk::game::enemy_drops();
        for (const sk::game::EnemyDef& def : sk::game::kEnemyKinds)
            kinds_.push_back(sk::game::enemy_template(def, drops));
        for (const sk::game::EnemyDef& def : sk::game::kEnemyKinds)
            enemy_bullets_.push_back(sk::game::enemy_bullet(def));
        player_bullet_ = sk::game::normal_bullet();
        top_up();
        for (int i = 0; i < kWarmupFrames; ++i) {
            runtime_->frame(kFrame);
            top_up();
        }
    }
    ~StressedArena() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    sk::Scene& scene() { return *runtime_->scene(); }
    sk::Runtime& runtime() { return *runtime_; }

    /// Brings the enemies (bombs blow themselves up) and the bullets back to their counts.
    void top_up() {
        sk::Scene& s = scene();
        int live = 0;
        for (sk::game::EnemyAI* e : s.find_objects_of_type<sk::game::EnemyAI>()) {
            ++live;
            e->EnemyHealth = kUnhurt; // the player's bullets and blasts never kill
        }
        std::uniform_real_distribution<float> across(-30.f, 30.f), up(0.5f, 8.f), unit(0.f, 1.f);
        for (; live < target_enemies_; ++live) {
            const std::size_t k = next_kind_++ % kinds_.size();
            sk::Object& o = s.instantiate(kinds_[k], {across(rng_), 1.5f});
            o.get<sk::game::EnemyAI>()->EnemyHealth = kUnhurt;
        }
        const int flying = static_cast<int>(s.service<sk::PhysicsWorld>().projectiles().size());
        for (int i = flying; i < target_bullets_; ++i) {
            const bool player_shot = (i & 1) != 0;
            const sk::Template& t =
                player_shot ? player_bullet_ : enemy_bullets_[static_cast<std::size_t>(i) % 5];
            const float a = (unit(rng_) - 0.5f) * 1.4f + (unit(rng_) < 0.5f ? 0.f : 3.14159265f);
            const float speed = 20.f + 80.f * unit(rng_);
            sk::Object& b = s.instantiate(t, {across(rng_), up(rng_)});
            b.get<sk::Projectile>()->set_velocity({speed * std::cos(a), speed * std::sin(a)});
        }
    }
    std::size_t bullets() { return scene().service<sk::PhysicsWorld>().projectiles().size(); }

  private:
    std::filesystem::path dir_;
    int target_enemies_;
    int target_bullets_;
    std::mt19937 rng_;
    std::unique_ptr<sk::Runtime> runtime_;
    std::vector<sk::Template> kinds_;
    std::vector<sk::Template> enemy_bullets_;
    sk::Template player_bullet_;
    std::size_t next_kind_ = 0;
};

void BM_ArenaStress(benchmark::State& state) {
    sk::log::set_console_level(sk::log::Level::Error);
    const int enemies = static_cast<int>(state.range(0));
    StressedArena arena(enemies);
    std::vector<double> wall_ms, cpu_ms;
    wall_ms.reserve(4096);
    cpu_ms.reserve(4096);
    long steps = 0;
    double in_flight = 0.0;
    for (auto _ : state) {
        const double c0 = sk::bench::thread_cpu_ms();
        const auto t0 = Clock::now();
        arena.runtime().frame(kFrame);
        const double ms = ms_since(t0);
        cpu_ms.push_back(sk::bench::thread_cpu_ms() - c0);
        state.SetIterationTime(ms / 1000.0);
        wall_ms.push_back(ms);
        steps += arena.runtime().steps_last_frame();
        in_flight += static_cast<double>(arena.bullets());
        arena.top_up();
    }
    if (wall_ms.empty())
        return;
    auto mean = [](const std::vector<double>& v) {
        double total = 0.0;
        for (double x : v)
            total += x;
        return total / static_cast<double>(v.size());
    };
    const double frames = static_cast<double>(wall_ms.size());
    const double per_step = mean(wall_ms) * frames / static_cast<double>(std::max(steps, 1L));
    state.counters["mean_ms"] = mean(cpu_ms);
    state.counters["p99_ms"] = sk::bench::quantile(cpu_ms, 0.99);
    state.counters["us_per_enemy"] = mean(cpu_ms) * 1000.0 / enemies;
    state.counters["wall_mean_ms"] = mean(wall_ms);
    state.counters["wall_p99_ms"] = sk::bench::quantile(wall_ms, 0.99);
    state.counters["wall_us_per_enemy"] = mean(wall_ms) * 1000.0 / enemies;
    state.counters["step_ms"] = per_step;
    // Bare Box2D with thousands of sensor bodies takes most of a second a step: the ratio's target
    // is at 200, so it is measured up to 400 only.
    if (enemies <= kMostCompared) {
        const double bare = bare_box2d_step_ms(enemies, enemies * kBulletsPerEnemy, 300);
        state.counters["box2d_ms"] = bare;
        state.counters["ratio"] = per_step / bare;
    }
    state.counters["enemies"] = enemies;
    state.counters["bullets"] = in_flight / frames;
}

} // namespace

BENCHMARK(BM_ArenaStress)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->UseManualTime()
    ->Iterations(900)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
