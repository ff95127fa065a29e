/*
 * Runs particle bursts and trails through a real runtime and checks both their bookkeeping and the
 * pixels they leave. A stage sets the quality level, adds a white particle texture and loads a
 * scene with a camera on black, so a coloured pixel can only come from the effect. Tests then step
 * the game time, look objects up by id, since a burst may remove its own, and draw into an
 * offscreen frame to read single points. The last tests take the quality settings alone, without a
 * runtime.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/render/trail_renderer.h"
#include "tests/engine/render/render_test_support.h"

namespace sk {
namespace {

struct Stage {
    Runtime runtime;
    explicit Stage(int quality = QualitySettings::kHigh) {
        // The level is set before anything is created, because a burst settles how many particles
        // it emits as soon as it is added.
        runtime.service<QualitySettings>().set_quality_level(quality);
        auto& tex = runtime.service<TextureRegistry>();
        tex.add("particle", test::two_tone(8, 8, 0xFFFFFF, 0xFFFFFF, true), {0.5f, 0.5f});
        register_world_pass(runtime);
        runtime.register_scene(0, "t", [](Scene& s) {
            s.create("Main Camera").add<Camera>().set_background({0, 0, 0, 1});
        });
        runtime.load_scene(0);
    }
    // The returned reference is good only while the object lives. Tests that run the burst to its
    // end keep the id and look it up again.
    Object& burst(ParticleBurstDef def, glm::vec2 at = {0.f, 0.f}) {
        Object& o = runtime.scene()->create("Burst");
        o.transform().set_position(at);
        o.add<ParticleBurst>(std::move(def));
        return o;
    }
};

// Lifetimes lie between 0.4 and 0.5 seconds. At 0.45 some particles are still alive and hold the
// object; at 0.55 even the longest has ended, and the object is gone.
TEST(ParticleBurst, RemovesItsObjectOnceTheLastParticleHasFaded) {
    Stage st;
    ParticleBurstDef d;
    d.lifetime_min = 0.4f;
    d.lifetime_max = 0.5f;
    const std::uint64_t id = st.burst(d).id();
    st.runtime.run_for(0.45);
    ASSERT_NE(st.runtime.scene()->find_by_id(id), nullptr);
    EXPECT_GT(st.runtime.scene()->find_by_id(id)->get<ParticleBurst>()->alive(), 0u);
    st.runtime.run_for(0.1);
    EXPECT_EQ(st.runtime.scene()->find_by_id(id), nullptr);
}

TEST(ParticleBurst, AStoppedGameKeepsTheBurst) {
    Stage st;
    ParticleBurstDef d;
    d.lifetime_min = d.lifetime_max = 0.2f;
    const std::uint64_t id = st.burst(d).id();
    st.runtime.clock().set_time_scale(0.f);
    // Ten times the particles' lifetime, yet at time scale 0 they do not age. Once the clock runs
    // again, 0.3 seconds are enough to finish the burst.
    st.runtime.run_for(2.0);
    EXPECT_NE(st.runtime.scene()->find_by_id(id), nullptr);
    st.runtime.clock().set_time_scale(1.f);
    st.runtime.run_for(0.3);
    EXPECT_EQ(st.runtime.scene()->find_by_id(id), nullptr);
}

TEST(ParticleBurst, KeptWhenAskedNotToRemoveItself) {
    Stage st;
    ParticleBurstDef d;
    d.lifetime_min = d.lifetime_max = 0.1f;
    d.remove_when_done = false;
    const std::uint64_t id = st.burst(d).id();
    st.runtime.run_for(0.5);
    ASSERT_NE(st.runtime.scene()->find_by_id(id), nullptr);
    // The particles are gone but the object and its component stay, so removing them is up to
    // whoever created the burst.
    EXPECT_EQ(st.runtime.scene()->find_by_id(id)->get<ParticleBurst>()->alive(), 0u);
}

struct CountCase {
    int level;
    int count;
    int expected;
};

class QualityCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(QualityCounts, TheQualityLevelScalesHowManyParticlesABurstEmits) {
    const CountCase c = GetParam();
    Stage st(c.level);
    ParticleBurstDef d;
    d.count = c.count;
    Object& o = st.burst(d);
    // Read straight after the burst is added, with no frame in between, so every particle is
    // emitted at once and none has aged.
    EXPECT_EQ(o.get<ParticleBurst>()->emitted(), c.expected);
    EXPECT_EQ(static_cast<int>(o.get<ParticleBurst>()->alive()), c.expected);
}

// Level 3 keeps the full count, level 2 seven tenths (40 gives 28) and level 1 about a third (40
// gives 14). 5 at level 2 comes to 3.5 and gives 4. A burst of one still shows one at the lowest
// level, but a burst of none stays empty.
INSTANTIATE_TEST_SUITE_P(Levels, QualityCounts,
                         ::testing::Values(CountCase{3, 40, 40}, CountCase{2, 40, 28}, CountCase{1, 40, 14},
                                           CountCase{1, 1, 1}, CountCase{1, 0, 0}, CountCase{2, 5, 4}));

TEST(ParticleBurst, ParticlesAreDrawnWhereTheBurstIs) {
    Stage st;
    ParticleBurstDef d;
    d.count = 30;
    // Without speed or change of size and colour, all the particles stay stacked on the burst's
    // position, so one pixel there has a known colour whatever their random values.
    d.speed_min = d.speed_max = 0.f;
    d.size_start = d.size_end = 1.f;
    d.color_start = d.color_end = {1.f, 0.f, 0.f, 1.f};
    d.blend = BlendMode::Alpha;
    st.burst(d, {3.f, -2.f});
    st.runtime.frame(1.0 / 60.0);
    test::Frame f(480, 270);
    f.draw(st.runtime);
    const WorldView v = Camera::main(*st.runtime.scene())->view(f.viewport());
    EXPECT_TRUE(test::near(f.at(v.world_to_window({3.f, -2.f})), 255, 0, 0));
    // The burst's position mirrored through the origin stays black, which would catch a swapped
    // sign on both axes.
    EXPECT_TRUE(test::near(f.at(v.world_to_window({-3.f, 2.f})), 0, 0, 0, 4));
}

// A stage with a moving object that draws a trail. Width and colour are the same at both ends, so
// a point on the ribbon looks the same whatever its age, apart from having run out.
struct TrailStage : Stage {
    Object* mover = nullptr;
    TrailRenderer* trail = nullptr;
    explicit TrailStage(int quality) : Stage(quality) {
        mover = &runtime.scene()->create("Bullet");
        trail = &mover->add<TrailRenderer>();
        trail->set_time(0.5f);
        trail->set_width(1.f, 1.f);
        trail->set_colors({0.f, 1.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f});
        trail->set_blend(BlendMode::Alpha);
    }
    // Moves half a unit a frame. The position is set before the frame runs, so the trail sees each
    // new place in that same frame.
    void sweep(int frames) {
        for (int i = 0; i < frames; ++i) {
            mover->transform().set_position(glm::vec2(-8.f + 0.5f * i, 0.f));
            runtime.frame(1.0 / 60.0);
        }
    }
};

TEST(TrailRenderer, LeavesARibbonAlongThePathThatFadesAway) {
    TrailStage st(QualitySettings::kHigh);
    // 20 frames last a third of a second, less than the trail's half second, so no point has run
    // out yet. The object passed x -3 at step 10, and the ribbon reaches half a unit to each side
    // of the path, well short of y 3.
    st.sweep(20); // from x -8 to 1.5
    EXPECT_GT(st.trail->point_count(), 10u);
    test::Frame f(480, 270);
    f.draw(st.runtime);
    const WorldView v = Camera::main(*st.runtime.scene())->view(f.viewport());
    EXPECT_TRUE(test::near(f.at(v.world_to_window({-3.f, 0.f})), 0, 255, 0));
    EXPECT_TRUE(test::near(f.at(v.world_to_window({-3.f, 3.f})), 0, 0, 0, 4));
    // Standing still for longer than the trail's time: every point is gone.
    for (int i = 0; i < 40; ++i)
        st.runtime.frame(1.0 / 60.0);
    // 40 frames are about 0.67 seconds. One point may remain where the object stands, and a single
    // point makes no ribbon.
    EXPECT_LE(st.trail->point_count(), 1u);
    f.draw(st.runtime);
    EXPECT_TRUE(test::near(f.at(v.world_to_window({-3.f, 0.f})), 0, 0, 0, 4));
}

TEST(TrailRenderer, LowQualityDrawsNoTrails) {
    TrailStage st(QualitySettings::kLow);
    st.sweep(20);
    test::Frame f(480, 270);
    f.draw(st.runtime);
    const WorldView v = Camera::main(*st.runtime.scene())->view(f.viewport());
    // The same point that is green at high quality. The test looks at the picture and says nothing
    // about whether points are still recorded.
    EXPECT_TRUE(test::near(f.at(v.world_to_window({-3.f, 0.f})), 0, 0, 0, 4));
}

TEST(TrailRenderer, ADisabledTrailStartsAfreshWhenEnabled) {
    TrailStage st(QualitySettings::kHigh);
    st.trail->set_enabled(false);
    st.sweep(10);
    EXPECT_EQ(st.trail->point_count(), 0u);
    st.trail->set_enabled(true);
    st.runtime.frame(1.0 / 60.0);
    // Just the point where it was enabled: the path covered while disabled must not be joined on
    // by a ribbon.
    EXPECT_EQ(st.trail->point_count(), 1u);
}

TEST(QualitySettings, LevelsChangeWhatCostsAndExpensiveChangesWaitWhenNotApplied) {
    QualitySettings q;
    EXPECT_EQ(q.level(), 2);
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    q.set_quality_level(1, false);
    EXPECT_EQ(q.level(), 1);
    EXPECT_FALSE(q.trails());
    EXPECT_LT(q.particle_factor(), 0.5f);
    EXPECT_TRUE(q.smoothing()); // filtering is the expensive change: it stays
    // The level is already 1, so the setter must not return early on an unchanged level: this call
    // is what applies the change held back before.
    q.set_quality_level(1, true);
    EXPECT_FALSE(q.smoothing());
    q.set_quality_level(3, true);
    EXPECT_TRUE(q.smoothing());
    EXPECT_TRUE(q.trails());
    EXPECT_FLOAT_EQ(q.particle_factor(), 1.f);
}

TEST(QualitySettings, AnIndexOutOfRangeIsClampedWithAWarning) {
    // The capture has to exist before the calls that log, or the warning would be missed.
    log::Capture cap;
    QualitySettings q;
    q.set_quality_level(7);
    EXPECT_EQ(q.level(), 3);
    // Levels start at 1, so 0 is out of range as well and is raised to the lowest level.
    q.set_quality_level(0);
    EXPECT_EQ(q.level(), 1);
    EXPECT_TRUE(cap.has(log::Level::Warning, "Quality level 7 is out of range; using 3"));
}

} // namespace
} // namespace sk
