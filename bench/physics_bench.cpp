// 500 falling boxes on a floor for 600 physics steps: through our scene, components and contact
// dispatch, and with bare Box2D. Prints the ratio of the two (ours over bare).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int kSteps = 600;
constexpr float kStep = 0.02f;

b2Vec2 start_of(int i) { return {(i % kColumns) * 1.1f - kColumns * 0.55f, 1.f + (i / kColumns) * 1.1f}; }

// What a game component typically does each step and on contact.
class Crate final : public sk::Component {
public:
    int steps = 0;
    int contacts = 0;
    void on_fixed_update() override { ++steps; }
    void on_collision_enter(const sk::Contact&) override { ++contacts; }
};

void ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sk::Runtime runtime;
        runtime.register_scene(0, "bench", [](sk::Scene& s) {
            sk::Object& ground = s.create("ground");
            ground.transform().set_position(glm::vec2(0.f, -0.5f));
            ground.add<sk::BoxCollider>(glm::vec2(80.f, 1.f));
            for (int i = 0; i < kColumns * kRows; ++i) {
                sk::Object& o = s.create("crate");
                b2Vec2 p = start_of(i);
                o.transform().set_position(glm::vec2(p.x, p.y));
                o.add<sk::Rigidbody>();
                o.add<sk::BoxCollider>(glm::vec2(1.f, 1.f));
                o.add<Crate>();
            }
        });
        runtime.load_scene(0);
        runtime.frame(0.0); // start the components
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            runtime.frame(kStep);
        benchmark::DoNotOptimize(runtime.scene()->object_count());
    }
}

void bare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        b2World world(b2Vec2(0.f, -9.81f));
        b2BodyDef gd;
        gd.position.Set(0.f, -0.5f);
        b2PolygonShape gs;
        gs.SetAsBox(40.f, 0.5f);
        world.CreateBody(&gd)->CreateFixture(&gs, 1.f);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kColumns * kRows; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.position = start_of(i);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1.f;
            fd.friction = 0.4f;
            world.CreateBody(&d)->CreateFixture(&fd);
        }
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            world.Step(kStep, 8, 3);
        benchmark::DoNotOptimize(world.GetContactCount());
    }
}

BENCHMARK(ours)->Name("scene_500_bodies_600_steps")->Unit(benchmark::kMillisecond);
BENCHMARK(bare)->Name("bare_box2d_500_bodies_600_steps")->Unit(benchmark::kMillisecond);

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto a = reporter.times.find("scene_500_bodies_600_steps");
    auto b = reporter.times.find("bare_box2d_500_bodies_600_steps");
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0.0)
        std::printf("ratio (scene over bare Box2D): %.3f\n", a->second / b->second);
    benchmark::Shutdown();
    return 0;
}
