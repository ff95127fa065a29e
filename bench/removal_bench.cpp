// Removing a burst of objects in one frame: swept bullets with a delayed call, a timed sequence
// and a timed removal each, as the game's shots have. The cost per removed object must stay flat
// as the burst grows (counter us_per_object).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

// All three kinds of pending work must still be outstanding when the bullet is removed, because
// cancelling them is part of the cost being measured.
class Shot final : public sk::Component {
public:
    sk::Sequence Trail() {
        // The loop has no exit, so the sequence is still waiting at removal. Its 0.01 s wait is
        // shorter than a 1/60 s frame.
        for (;;)
            co_await wait(0.01f);
    }
    void on_started() override {
        start_sequence(Trail());
        // The 5 s here and the 30 s below lie far beyond the three simulated frames (0.05 s), so
        // neither runs out first.
        invoke("Expire", 5.f, [] {});
        scene().remove(object(), 30.f);
    }
};

void burst(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double swept_seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        sk::Runtime runtime;
        runtime.register_scene(0, "bench", [n](sk::Scene& s) {
            s.service<sk::PhysicsWorld>().set_gravity({0.f, 0.f});
            sk::Object& wall = s.create("wall");
            wall.transform().set_position(glm::vec2(0.f, -50.f));
            wall.add<sk::BoxCollider>(glm::vec2(400.f, 1.f));
            for (int i = 0; i < n; ++i) {
                sk::Object& o = s.create("Bullet");
                // Rows of 100, 0.5 apart: bullet 250 stands at (25, 1). With a radius of 0.1 the
                // bullets do not overlap.
                o.transform().set_position(glm::vec2((i % 100) * 0.5f, (i / 100) * 0.5f));
                o.add<sk::Rigidbody>(sk::RigidbodyDef{.gravity_scale = 0.f, .sweep = true});
                o.add<sk::CircleCollider>(0.1f, sk::ColliderDef{.is_trigger = true});
                o.add<Shot>();
            }
        });
        runtime.load_scene(0);
        runtime.frame(1.0 / 60.0);
        runtime.frame(1.0 / 60.0);
        // The loop walks the scene's own list, so it relies on remove not erasing from it at once;
        // the timed frame below does that work.
        for (const auto& o : runtime.scene()->objects())
            if (o->name() == "Bullet")
                runtime.scene()->remove(*o);
        state.ResumeTiming();
        // A separate clock around the frame alone keeps the cost of pausing and resuming out of
        // the counter.
        const auto t0 = std::chrono::steady_clock::now();
        runtime.frame(1.0 / 60.0);
        swept_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        benchmark::DoNotOptimize(runtime.scene()->object_count());
        runtime.load_scene(0); // teardown outside the timing
        state.ResumeTiming();
    }
    // For example, 0.016 s over 2 iterations of 4000 bullets gives 2 us per object.
    state.counters["us_per_object"] = swept_seconds * 1e6 / (static_cast<double>(state.iterations()) * n);
}

// The sizes double, so a cost quadratic in the burst would show as a counter that doubles from
// step to step.
BENCHMARK(burst)->Name("remove_burst")->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
