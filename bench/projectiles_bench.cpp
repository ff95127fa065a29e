// 200 enemy bodies walking on a floor and 600 shots in flight, 60 of them replaced each frame:
// through our scene with the projectile service, against bare Box2D with the same bodies and 600
// sensor bodies swept by a ray each step (what a fast shot needs there). Frames of 1/60 s, the
// two worlds stepped in turn from the same spawns. Counters on the benchmark: mean_ms and p99_ms
// of one of our frames, the same for bare Box2D, and ratio (our mean over bare Box2D's), on the
// wall clock; cpu_mean_ms, cpu_p99_ms and the bare_ ones on the thread's CPU clock, which a busy
// machine does not move.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

#include "bench/thread_clock.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"

namespace {

// Builds the same crowd twice, once from scene components and once from raw Box2D bodies, and
// times a frame of each in alternation on one thread. Each side draws its shots from its own
// Spawns with the same seed, so the two stay comparable only while both call next() equally often.
// On both sides the oldest shots are retired from the front of a queue and new ones join at the
// back. time_ms reads two clocks around each frame, the warm-up frames are dropped, and figures_of
// turns the rest into the counters.
constexpr int kEnemies = 200;
constexpr int kShots = 600;
constexpr int kReplaced = 60; // per frame: each shot flies 10 frames
// These frames run like the others but are left out of the figures, so the initial overlap of the
// enemies and the first allocations weigh less on them.
constexpr int kWarmFrames = 60;
constexpr int kFrames = 1200;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
// The bare side uses these as bit positions in Box2D's 16-bit filter masks, so both must stay
// below 16.
constexpr int kEnemyLayer = 10, kShotLayer = 11;
constexpr float kShotRadius = 0.05f, kShotSpeed = 40.f, kWalkSpeed = 3.f, kHalfWidth = 40.f;

// Spreads the enemies evenly from one turning point towards the other: the spacing is 78 / 200 =
// 0.39, so enemy 0 stands at -39 and enemy 199 at 38.61. The boxes are 0.8 wide, so neighbours
// overlap at the start.
float enemy_x(int i) {
    return -kHalfWidth + 1.f + i * (2.f * kHalfWidth - 2.f) / kEnemies;
}

// The same spawns for both worlds.
struct Spawn {
    glm::vec2 position;
    glm::vec2 velocity;
};
class Spawns {
  public:
    // The heading is within 0.35 rad of level, turned by half a circle for about half the shots,
    // and the speed is the same for each. The distributions are made anew on each call, so the
    // generator is the only state carried from one shot to the next.
    Spawn next() {
        std::uniform_real_distribution<float> x(-kHalfWidth, kHalfWidth), y(0.3f, 3.f), a(-0.35f, 0.35f);
        std::bernoulli_distribution left(0.5);
        const float angle = a(rng_) + (left(rng_) ? 3.14159265f : 0.f);
        return {{x(rng_), y(rng_)}, kShotSpeed * glm::vec2(std::cos(angle), std::sin(angle))};
    }

  private:
    // The fixed seed is what gives two separate instances the same sequence; changing how many
    // numbers next() draws changes the spawns of both worlds alike.
    std::mt19937 rng_{7};
};

// Ours ------------------------------------------------------------------------------------------

class Walker final : public sk::Component {
  public:
    float direction = 1.f;
    // The body is looked up once and kept as a plain pointer, so the object needs its Rigidbody
    // before this runs and for as long as the walker steps.
    void on_created() override { body = object().get<sk::Rigidbody>(); }
    void on_fixed_update() override {
        const float x = transform().position().x;
        // Between the two limits the direction is kept. An enemy at exactly -39 heading left is
        // not yet past the limit: undisturbed, it walks 3 * 0.02 = 0.06 further and turns on the
        // next step.
        if (x > kHalfWidth - 1.f)
            direction = -1.f;
        else if (x < -kHalfWidth + 1.f)
            direction = 1.f;
        // Only the horizontal speed is forced; the vertical one is passed through so that gravity
        // and the floor still act on the body.
        body->set_velocity({direction * kWalkSpeed, body->velocity().y});
    }
    int hits = 0;
    void on_trigger_enter(const sk::Contact&) override { ++hits; }

  private:
    sk::Rigidbody* body = nullptr;
};

// What an ordinary bullet's component looks at; these fly on through what they touch.
class Shot final : public sk::Component {
  public:
    int touched = 0;
    void on_trigger_enter(const sk::Contact&) override { ++touched; }
};

class Spawner final : public sk::Component {
  public:
    Spawns* spawns = nullptr;
    // Ids are kept rather than pointers, so a shot that has gone by other means is found missing
    // instead of being reached through a stale address.
    std::deque<std::uint64_t> flying; // object ids, oldest first
    sk::Template shot{"shot", [](sk::Object& o) {
                          o.set_tag("Bullet");
                          o.set_layer(kShotLayer);
                          o.add<Shot>();
                          o.add<sk::Projectile>(
                              sk::ProjectileDef{.radius = kShotRadius, .gravity_scale = 0.f});
                      }};
    // Needs spawns to be set first. The new id goes to the back, which keeps the queue in order of
    // age.
    void fire(int count) {
        for (int i = 0; i < count; ++i) {
            const Spawn s = spawns->next();
            sk::Object& o = scene().instantiate(shot, s.position);
            o.get<sk::Projectile>()->set_velocity(s.velocity);
            flying.push_back(o.id());
        }
    }
    void on_update() override {
        // An id whose object is already gone is still popped and still counts towards the 60, so
        // the queue sheds as many entries each update as fire() then adds.
        for (int i = 0; i < kReplaced && !flying.empty(); ++i) {
            if (sk::Object* o = scene().find_by_id(flying.front()))
                scene().remove(*o);
            flying.pop_front();
        }
        fire(kReplaced);
    }
};

// The spawner keeps the address of spawns, so the caller's Spawns must outlive the returned
// runtime.
std::unique_ptr<sk::Runtime> our_arena(Spawns& spawns) {
    auto runtime = std::make_unique<sk::Runtime>();
    runtime->register_scene(0, "arena", [&spawns](sk::Scene& s) {
        auto& world = s.service<sk::PhysicsWorld>();
        // Shots ignore each other here, as the mask bits arrange on the bare side; otherwise the
        // two worlds would do different contact work.
        world.set_layers_collide(kShotLayer, kShotLayer, false);
        sk::Object& floor = s.create("floor");
        floor.transform().set_position(glm::vec2(0.f, -0.5f));
        // The collider takes full sizes, 84 by 1, where SetAsBox on the bare side takes the
        // halves, 42 and 0.5. The top lies at y = 0, so enemies centred at 0.4 start resting on
        // it, and it reaches 3 units beyond the turning points.
        floor.add<sk::BoxCollider>(glm::vec2(2.f * kHalfWidth + 4.f, 1.f));
        for (int i = 0; i < kEnemies; ++i) {
            sk::Object& e = s.create("enemy");
            e.set_tag("Enemy");
            e.set_layer(kEnemyLayer);
            e.transform().set_position(glm::vec2(enemy_x(i), 0.4f));
            e.add<sk::Rigidbody>(sk::RigidbodyDef{.fixed_rotation = true});
            e.add<sk::BoxCollider>(glm::vec2(0.8f, 0.8f));
            e.add<Walker>().direction = i % 2 ? 1.f : -1.f;
        }
        sk::Object& gun = s.create("guns");
        auto& spawner = gun.add<Spawner>();
        // This must come before the first fire(), which reads through the pointer.
        spawner.spawns = &spawns;
        spawner.fire(kShots - kReplaced);
    });
    runtime->load_scene(0);
    return runtime;
}

// Bare Box2D ------------------------------------------------------------------------------------

class BareArena {
  public:
    explicit BareArena(Spawns& spawns) : spawns_(spawns), world_(b2Vec2(0.f, -9.81f)) {
        b2BodyDef fd;
        fd.position.Set(0.f, -0.5f);
        b2PolygonShape fs;
        fs.SetAsBox(kHalfWidth + 2.f, 0.5f);
        b2FixtureDef ffd;
        ffd.shape = &fs;
        ffd.friction = 0.4f;
        world_.CreateBody(&fd)->CreateFixture(&ffd);
        b2PolygonShape box;
        box.SetAsBox(0.4f, 0.4f);
        for (int i = 0; i < kEnemies; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.fixedRotation = true;
            d.angularDamping = 0.05f;
            d.position.Set(enemy_x(i), 0.4f);
            b2FixtureDef f;
            f.shape = &box;
            f.density = 1.f / 0.64f; // mass 1, as the bodies above
            f.friction = 0.4f;
            f.filter.categoryBits = 1u << kEnemyLayer;
            b2Body* b = world_.CreateBody(&d);
            b->CreateFixture(&f);
            enemies_.push_back({b, i % 2 ? 1.f : -1.f});
        }
        fire(kShots - kReplaced);
    }

    void frame() {
        accumulator_ += kFrame;
        // Frames are shorter than steps, so the first frame only saves up time and the next five
        // make one step each: 5 steps in 6 frames. The small tolerance lets the sixth frame step
        // although rounding may leave the sum a hair under 0.02.
        while (accumulator_ + 1e-9 >= kStep) {
            accumulator_ -= kStep;
            step();
        }
        for (int i = 0; i < kReplaced && !shots_.empty(); ++i) {
            // The world owns the bodies, and destroying one ends the life of its pointer, so the
            // entry is popped at once. This happens between steps because Box2D does not allow
            // bodies to be destroyed during one.
            world_.DestroyBody(shots_.front().body);
            shots_.pop_front();
        }
        fire(kReplaced);
    }

  private:
    struct Enemy {
        b2Body* body;
        float direction;
    };
    struct Shot {
        b2Body* body;
        b2Vec2 from;
    };
    struct Crossed final : b2RayCastCallback {
        const b2Body* self = nullptr;
        int hits = 0;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            // A ray cast does not apply the collision masks itself, so shots are left out here by
            // their category. The floor counts as a hit like an enemy does.
            if (f->GetBody() != self && (f->GetFilterData().categoryBits & (1u << kShotLayer)) == 0)
                ++hits;
            // Returning 1 leaves the ray at full length, so the cast goes on to report the other
            // fixtures; returning the fraction would clip it to the nearest.
            return 1.f;
        }
    };

    void fire(int count) {
        b2CircleShape circle;
        // CreateFixture copies the shape, so one local circle can serve the whole batch.
        circle.m_radius = kShotRadius;
        for (int i = 0; i < count; ++i) {
            const Spawn s = spawns_.next();
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.gravityScale = 0.f;
            d.position.Set(s.position.x, s.position.y);
            d.linearVelocity.Set(s.velocity.x, s.velocity.y);
            b2FixtureDef f;
            f.shape = &circle;
            f.isSensor = true;
            f.filter.categoryBits = 1u << kShotLayer;
            f.filter.maskBits = static_cast<std::uint16_t>(0xFFFFu & ~(1u << kShotLayer));
            b2Body* b = world_.CreateBody(&d);
            b->CreateFixture(&f);
            shots_.push_back({b, b->GetPosition()});
        }
    }

    void step() {
        for (Enemy& e : enemies_) {
            const float x = e.body->GetPosition().x;
            if (x > kHalfWidth - 1.f)
                e.direction = -1.f;
            else if (x < -kHalfWidth + 1.f)
                e.direction = 1.f;
            e.body->SetLinearVelocity(b2Vec2(e.direction * kWalkSpeed, e.body->GetLinearVelocity().y));
        }
        // The starting points must be saved before the world steps, since afterwards the bodies
        // hold only their new positions.
        for (Shot& s : shots_)
            s.from = s.body->GetPosition();
        world_.Step(kStep, 8, 3);
        for (Shot& s : shots_) {
            Crossed crossed;
            crossed.self = s.body;
            // A shot covers 40 * 0.02 = 0.8 in a step, as much as an enemy is wide, so overlap at
            // the ends of steps alone could miss what it crossed. The ray covers the whole stretch
            // between them.
            world_.RayCast(&crossed, s.from, s.body->GetPosition());
            hits_ += crossed.hits;
        }
    }

    Spawns& spawns_;
    b2World world_;
    std::vector<Enemy> enemies_;
    std::deque<Shot> shots_;
    double accumulator_ = 0.0;
    long hits_ = 0;
};

struct Figures {
    double mean_ms = 0.0, p99_ms = 0.0;
};

// Takes a copy, so sorting leaves the caller's samples in frame order. There must be at least one
// sample, for both the division and the index.
Figures figures_of(std::vector<double> ms) {
    Figures f;
    for (double t : ms)
        f.mean_ms += t;
    f.mean_ms /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    // The index is rounded down: for 1,200 samples 0.99 * 1199 = 1187.01 gives element 1187, with
    // 12 samples ranked above it.
    f.p99_ms = ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))];
    return f;
}

struct Times {
    double wall_ms = 0.0, cpu_ms = 0.0;
};

// Runs f once. The CPU clock is read inside the wall clock's interval, so the wall figure includes
// the cost of those two reads.
template <class F> Times time_ms(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = sk::bench::thread_cpu_ms();
    f();
    const double c1 = sk::bench::thread_cpu_ms();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
            c1 - c0};
}

void projectiles(benchmark::State& state) {
    Figures ours_f, bare_f, ours_cpu, bare_cpu;
    for (auto _ : state) {
        // Declared before the arenas, which refer to them, and so destroyed after them.
        Spawns our_spawns, bare_spawns;
        auto ours = our_arena(our_spawns);
        BareArena bare(bare_spawns);
        std::vector<double> ours_ms, bare_ms, ours_cpu_ms, bare_cpu_ms;
        ours_ms.reserve(kFrames);
        bare_ms.reserve(kFrames);
        ours_cpu_ms.reserve(kFrames);
        bare_cpu_ms.reserve(kFrames);
        double total = 0.0;
        for (int i = 0; i < kWarmFrames + kFrames; ++i) {
            const Times a = time_ms([&] { ours->frame(kFrame); });
            // With OURS set to any value the bare world is built but not run, and its samples are
            // all 1, so the ratio counters then show our own milliseconds.
            const Times b = getenv("OURS") ? Times{1.0, 1.0} : time_ms([&] { bare.frame(); });
            if (i < kWarmFrames)
                continue;
            ours_ms.push_back(a.wall_ms);
            bare_ms.push_back(b.wall_ms);
            ours_cpu_ms.push_back(a.cpu_ms);
            bare_cpu_ms.push_back(b.cpu_ms);
            total += a.wall_ms;
        }
        ours_f = figures_of(ours_ms);
        bare_f = figures_of(bare_ms);
        ours_cpu = figures_of(ours_cpu_ms);
        bare_cpu = figures_of(bare_cpu_ms);
        // Given in seconds and per frame, so the time the benchmark reports is our mean frame, not
        // the length of the whole run.
        state.SetIterationTime(total / 1000.0 / kFrames);
        benchmark::DoNotOptimize(ours->scene()->object_count());
    }
    state.counters["mean_ms"] = ours_f.mean_ms;
    state.counters["p99_ms"] = ours_f.p99_ms;
    state.counters["bare_mean_ms"] = bare_f.mean_ms;
    state.counters["bare_p99_ms"] = bare_f.p99_ms;
    state.counters["ratio"] = ours_f.mean_ms / bare_f.mean_ms;
    state.counters["p99_ratio"] = ours_f.p99_ms / bare_f.p99_ms;
    state.counters["cpu_mean_ms"] = ours_cpu.mean_ms;
    state.counters["cpu_p99_ms"] = ours_cpu.p99_ms;
    state.counters["bare_cpu_mean_ms"] = bare_cpu.mean_ms;
    state.counters["bare_cpu_p99_ms"] = bare_cpu.p99_ms;
}

// A single iteration already holds all 1,260 frames, and fixing the count keeps the library from
// repeating it to fill its minimum time.
BENCHMARK(projectiles)
    ->Name("frame_200_walkers_600_shots")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
