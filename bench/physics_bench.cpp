// The physics layer against bare Box2D, on the same bodies:
//  - 500 falling boxes on a floor for 600 physics steps, through our scene, components and contact
//    dispatch; counter allocs_per_frame counts operator new calls in the settled second half.
//  - tearing down a scene of 1,600 boxes resting in a pile (its Box2D world included); counter
//    cpu_ms is the teardown on the thread's CPU clock (mean), beside the wall clock's time. Each
//    side's teardowns run in a fresh child process (the same heap for both), with malloc's
//    trimming as glibc sets it and, in the _untrimmed pair, turned off.
// Prints the ratios, ours over bare Box2D, of the fastest repetitions (the machine is shared), and
// the teardown's on the CPU clock.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "bench/thread_clock.h"
#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/counting_new.h"

namespace {

constexpr float kStep = 0.02f;
// The same damping as a default RigidbodyDef, so that both simulations are the same.
constexpr float kAngularDamping = 0.05f;

b2Vec2 start_of(int i, int columns) {
    return {(i % columns) * 1.1f - columns * 0.55f, 1.f + (i / columns) * 1.1f};
}

// What a game component typically does each step and on contact.
class Crate final : public sk::Component {
  public:
    int steps = 0;
    int contacts = 0;
    void on_fixed_update() override { ++steps; }
    void on_collision_enter(const sk::Contact&) override { ++contacts; }
};

std::unique_ptr<sk::Runtime> crate_scene(int count, int columns) {
    auto runtime = std::make_unique<sk::Runtime>();
    runtime->register_scene(0, "bench", [count, columns](sk::Scene& s) {
        sk::Object& ground = s.create("ground");
        ground.transform().set_position(glm::vec2(0.f, -0.5f));
        ground.add<sk::BoxCollider>(glm::vec2(columns * 4.f, 1.f));
        for (int i = 0; i < count; ++i) {
            sk::Object& o = s.create("crate");
            b2Vec2 p = start_of(i, columns);
            o.transform().set_position(glm::vec2(p.x, p.y));
            o.add<sk::Rigidbody>();
            o.add<sk::BoxCollider>(glm::vec2(1.f, 1.f));
            o.add<Crate>();
        }
    });
    runtime->load_scene(0);
    runtime->frame(0.0); // start the components
    return runtime;
}

std::unique_ptr<b2World> crate_world(int count, int columns) {
    auto world = std::make_unique<b2World>(b2Vec2(0.f, -9.81f));
    b2BodyDef gd;
    gd.position.Set(0.f, -0.5f);
    b2PolygonShape gs;
    gs.SetAsBox(columns * 2.f, 0.5f);
    b2FixtureDef gfd;
    gfd.shape = &gs;
    gfd.friction = 0.4f;
    world->CreateBody(&gd)->CreateFixture(&gfd);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < count; ++i) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = start_of(i, columns);
        d.angularDamping = kAngularDamping;
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.f;
        fd.friction = 0.4f;
        world->CreateBody(&d)->CreateFixture(&fd);
    }
    return world;
}

constexpr int kBoxes = 500, kBoxColumns = 25, kSteps = 600;

void ours(benchmark::State& state) {
    double allocs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = crate_scene(kBoxes, kBoxColumns);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            if (i == kSteps / 2)
                allocs = static_cast<double>(sk::test_support::allocation_count());
            runtime->frame(kStep);
        }
        allocs = (static_cast<double>(sk::test_support::allocation_count()) - allocs) / (kSteps / 2);
        benchmark::DoNotOptimize(runtime->scene()->object_count());
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = allocs;
}

void bare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = crate_world(kBoxes, kBoxColumns);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            world->Step(kStep, 8, 3);
        benchmark::DoNotOptimize(world->GetContactCount());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// Teardown: a pile of 1,600 boxes that has had three seconds to make its contacts.
constexpr int kPile = 1600, kPileColumns = 40, kSettleSteps = 150;

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The fastest teardown of each on the CPU clock, for the CPU ratio.
double g_ours_cpu_ms = 0.0, g_bare_cpu_ms = 0.0;
double g_ours_untrimmed_cpu_ms = 0.0, g_bare_untrimmed_cpu_ms = 0.0;

constexpr int kTeardowns = 20;
struct Teardowns {
    double wall_s[kTeardowns];
    double cpu_ms[kTeardowns];
};

// Each side's teardowns run in a child process of their own, forked from this one: both begin on
// the same heap, and each teardown after the first on a heap its own side left, so neither is
// measured on the other's freed blocks. `trim` false turns malloc's trimming off in the child (a
// fixed threshold no teardown reaches), which leaves the teardown's own work.
template <class Build, class Settle> Teardowns teardowns_in_child(Build build, Settle settle, bool trim) {
    Teardowns t{};
    int fds[2];
    if (::pipe(fds) != 0)
        return t;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (!trim)
            ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        for (int i = 0; i < kTeardowns; ++i) {
            auto built = build();
            settle(*built);
            const double c0 = sk::bench::thread_cpu_ms();
            const auto t0 = std::chrono::steady_clock::now();
            built.reset();
            t.wall_s[i] = seconds_since(t0);
            t.cpu_ms[i] = sk::bench::thread_cpu_ms() - c0;
        }
        const char* p = reinterpret_cast<const char*>(&t);
        for (std::size_t left = sizeof t; left > 0;) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                ::_exit(1);
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    char* p = reinterpret_cast<char*>(&t);
    for (std::size_t left = sizeof t; left > 0;) {
        const ssize_t n = ::read(fds[0], p, left);
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return t;
}

void report_teardowns(benchmark::State& state, const Teardowns& t, double& fastest) {
    double cpu = 0.0;
    int i = 0;
    for (auto _ : state) {
        const int k = i++ % kTeardowns;
        state.SetIterationTime(t.wall_s[k]);
        cpu += t.cpu_ms[k];
        if (fastest == 0.0 || t.cpu_ms[k] < fastest)
            fastest = t.cpu_ms[k];
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

auto build_ours() {
    return crate_scene(kPile, kPileColumns);
}
void settle_ours(sk::Runtime& r) {
    for (int i = 0; i < kSettleSteps; ++i)
        r.frame(kStep);
}
auto build_bare() {
    return crate_world(kPile, kPileColumns);
}
void settle_bare(b2World& w) {
    for (int i = 0; i < kSettleSteps; ++i)
        w.Step(kStep, 8, 3);
}

void ours_teardown(benchmark::State& state) {
    report_teardowns(state, teardowns_in_child(build_ours, settle_ours, true), g_ours_cpu_ms);
}
void bare_teardown(benchmark::State& state) {
    report_teardowns(state, teardowns_in_child(build_bare, settle_bare, true), g_bare_cpu_ms);
}
void ours_untrimmed_teardown(benchmark::State& state) {
    report_teardowns(state, teardowns_in_child(build_ours, settle_ours, false), g_ours_untrimmed_cpu_ms);
}
void bare_untrimmed_teardown(benchmark::State& state) {
    report_teardowns(state, teardowns_in_child(build_bare, settle_bare, false), g_bare_untrimmed_cpu_ms);
}

BENCHMARK(ours)->Name("scene_500_bodies_600_steps")->Unit(benchmark::kMillisecond);
BENCHMARK(bare)->Name("bare_box2d_500_bodies_600_steps")->Unit(benchmark::kMillisecond);
// Each teardown needs a pile built and settled first: a few iterations each.
BENCHMARK(ours_teardown)
    ->Name("scene_teardown_1600_bodies")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bare_teardown)
    ->Name("bare_box2d_teardown_1600_bodies")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ours_untrimmed_teardown)
    ->Name("scene_teardown_1600_bodies_untrimmed")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bare_untrimmed_teardown)
    ->Name("bare_box2d_teardown_1600_bodies_untrimmed")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

class RatioReporter final : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> fastest;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                auto [it, fresh] = fastest.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
                if (!fresh)
                    it->second = std::min(it->second, r.GetAdjustedRealTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void ratio(const char* label, const std::string& a, const std::string& b) const {
        auto x = fastest.find(a), y = fastest.find(b);
        if (x != fastest.end() && y != fastest.end() && y->second > 0.0)
            std::printf("%s (scene over bare Box2D, fastest runs): %.3f\n", label, x->second / y->second);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("ratio", "scene_500_bodies_600_steps", "bare_box2d_500_bodies_600_steps");
    reporter.ratio("teardown ratio", "scene_teardown_1600_bodies", "bare_box2d_teardown_1600_bodies");
    reporter.ratio("teardown ratio, trimming off", "scene_teardown_1600_bodies_untrimmed",
                   "bare_box2d_teardown_1600_bodies_untrimmed");
    if (g_bare_cpu_ms > 0.0)
        std::printf("teardown ratio on the CPU clock (fastest): %.3f (%.3f ms against %.3f ms)\n",
                    g_ours_cpu_ms / g_bare_cpu_ms, g_ours_cpu_ms, g_bare_cpu_ms);
    if (g_bare_untrimmed_cpu_ms > 0.0)
        std::printf(
            "teardown ratio on the CPU clock, trimming off (fastest): %.3f (%.3f ms against %.3f ms)\n",
            g_ours_untrimmed_cpu_ms / g_bare_untrimmed_cpu_ms, g_ours_untrimmed_cpu_ms,
            g_bare_untrimmed_cpu_ms);
    benchmark::Shutdown();
    return 0;
}
