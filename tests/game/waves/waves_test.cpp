// The wave spawner: the countdown, a wave at every full minute, each one pair larger with its pairs
// coming faster (one a frame from wave 11 on), two independent kind draws per step, and
// fast-forward while the arena stands empty between waves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/enemies/EnemyAI.h"
#include "game/scenes/arena_layout.h"
#include "game/waves/Spawners.h"
#include "tests/game/enemies/enemy_scene.h"

namespace sk::game::testing {
namespace {

TEST(Countdown, ShowsTheSecondsToTheNextFullMinuteRoundedHalfUp) {
    struct Case {
        float t;
        int shown;
    };
    const Case cases[] = {{0.f, 60},  {0.4f, 60}, {0.5f, 60}, {0.6f, 59},  {30.5f, 30}, {59.4f, 1},
                          {59.5f, 1}, {59.6f, 0}, {60.f, 60}, {60.6f, 59}, {119.6f, 0}, {600.f, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(Spawners::Countdown(c.t), c.shown) << c.t;
}

class Waves : public EnemyScene {
  protected:
    Spawners& spawners() { return *scene().find_object_of_type<Spawners>(); }
    ui::Text& timer() { return *spawners().timer; }
    float game_time() { return static_cast<float>(runtime().clock().time()); }

    /// The spawner with templates that only count, so that nothing fights and time runs fast.
    void start_counting() {
        with_waves = true;
        player_at = arena::kPlayerStart; // where the arena puts it
        start();
        Spawners& s = spawners();
        s.BombEnemy = counting("0");
        s.enemy = counting("1");
        s.PumpEnemy = counting("2");
        s.SniperEnemy = counting("3");
        s.HeavyArEnemy = counting("4");
    }
    void run_until(float game_seconds) {
        while (game_time() < game_seconds)
            frames(1);
    }
};

struct WaveRow {
    int wave;
    float power; // WavePower while the wave spawns
    int steps;
    int enemies;
    float delay;
};

// The wave table, from the spawner's own run: twelve minutes of game time.
TEST_F(Waves, EachWaveIsOnePairLargerAndItsPairsComeFaster) {
    start_counting();
    const WaveRow rows[] = {
        {1, 0.25f, 2, 4, 2.5f},    {2, 0.5f, 3, 6, 2.25f},   {3, 0.75f, 4, 8, 2.f},
        {4, 1.f, 5, 10, 1.75f},    {5, 1.25f, 6, 12, 1.5f},  {6, 1.5f, 7, 14, 1.25f},
        {7, 1.75f, 8, 16, 1.f},    {8, 2.f, 9, 18, 0.75f},   {9, 2.25f, 10, 20, 0.5f},
        {10, 2.5f, 11, 22, 0.25f}, {11, 2.75f, 12, 24, 0.f}, {12, 3.f, 13, 26, -0.25f},
    };
    frames(1);
    for (const WaveRow& row : rows) {
        // Twenty seconds into the wave its spawning is over and the next wave is set up.
        run_until(60.f * static_cast<float>(row.wave - 1) + 20.f);
        EXPECT_EQ(spawners().waves_started(), row.wave);
        EXPECT_FLOAT_EQ(spawners().wave_power(), row.power + 0.25f) << row.wave;
        EXPECT_FLOAT_EQ(spawners().spawn_delay(), row.delay - 0.25f) << row.wave;
    }
    const Object& right = *spawners().spawnerR;
    const Object& left = *spawners().spawnerL;
    ASSERT_FALSE(copies.empty());
    const double start_time = copies.front().time; // wave 1 comes on the spawner's first frame
    std::size_t next = 0;
    for (const WaveRow& row : rows) {
        SCOPED_TRACE("wave " + std::to_string(row.wave));
        const double from = start_time + 60.0 * (row.wave - 1);
        std::vector<const Copy*> wave;
        while (next < copies.size() && copies[next].time < from + 30.0)
            wave.push_back(&copies[next++]);
        ASSERT_EQ(static_cast<int>(wave.size()), row.enemies);
        std::map<std::string, int> kinds;
        for (int step = 0; step < row.steps; ++step) {
            const Copy& r = *wave[static_cast<std::size_t>(2 * step)];
            const Copy& l = *wave[static_cast<std::size_t>(2 * step + 1)];
            EXPECT_FLOAT_EQ(r.at.x, right.transform().position().x) << "right first";
            EXPECT_FLOAT_EQ(l.at.x, left.transform().position().x);
            EXPECT_EQ(r.frame, l.frame) << "a pair comes together";
            ++kinds[r.name];
            ++kinds[l.name];
            if (step == 0) {
                EXPECT_NEAR(r.time, from, 0.03) << "at the full minute";
                continue;
            }
            const Copy& before = *wave[static_cast<std::size_t>(2 * step - 2)];
            if (row.delay > 0.f)
                EXPECT_NEAR(r.time - before.time, row.delay, 0.03);
            else
                EXPECT_EQ(r.frame, before.frame + 1) << "one pair a frame";
        }
    }
    // Each of the five kinds turns up on both sides over the run.
    std::map<std::pair<std::string, float>, int> seen;
    for (const Copy& c : copies)
        ++seen[{c.name, c.at.x}];
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(Waves, TheCountdownRunsFrom60To0AndJumpsBackAtTheWave) {
    start_counting();
    frames(1);
    EXPECT_EQ(timer().text(), "60");
    EXPECT_EQ(spawners().waves_started(), 1);
    EXPECT_EQ(copies.size(), 2u) << "two enemies at once, one a side";
    // Fast-forward runs in an empty arena; the countdown follows game time all the same.
    while (spawners().clock_seconds() < 59.4f)
        frames(1);
    ASSERT_LT(spawners().clock_seconds(), 59.5f);
    EXPECT_EQ(timer().text(), "1");
    while (spawners().clock_seconds() < 59.6f)
        frames(1);
    ASSERT_LT(spawners().clock_seconds(), 60.f);
    EXPECT_EQ(timer().text(), "0");
    while (spawners().waves_started() < 2)
        frames(1);
    EXPECT_EQ(timer().text(), "60");
    EXPECT_GE(spawners().clock_seconds(), 60.f);
    EXPECT_LT(spawners().clock_seconds(), 60.05f);
}

// With real enemies: none of wave 1 left, the next check turns fast-forward on until wave 2.
TEST_F(Waves, AnEmptyArenaAfterTheFirstWaveRunsFastUntilTheNextWave) {
    with_waves = true;
    player_at = arena::kPlayerStart; // where the arena puts it
    start();
    player().Health = 1e6f;
    Object& indicator = *spawners().FastForwardObj;
    Animator& anim = *spawners().FastForward;
    frames(1);
    ASSERT_TRUE(spawners().first_wave_passed()) << "the first check, before any enemy, only notes it";
    EXPECT_FALSE(indicator.active_self());
    run_until(2.6f);
    ASSERT_EQ(scene().find_objects_of_type<EnemyAI>().size(), 4u);
    run_until(5.f);
    EXPECT_FLOAT_EQ(runtime().clock().time_scale(), 1.f) << "enemies alive: no fast-forward";
    for (EnemyAI* e : scene().find_objects_of_type<EnemyAI>())
        e->Hit(100.f);
    run_until(6.2f); // the checks run every 3 s from 0
    EXPECT_FLOAT_EQ(runtime().clock().time_scale(), 1.4f);
    EXPECT_TRUE(indicator.active_self());
    EXPECT_TRUE(anim.is_in_state("FastForwardAnim"));
    EXPECT_EQ(indicator.get_in_children<ui::Text>()->color(), glm::vec4(0.f, 0.f, 0.f, 1.f));

    while (spawners().waves_started() < 2)
        frames(1);
    EXPECT_FLOAT_EQ(runtime().clock().time_scale(), 1.f) << "the wave ends it";
    EXPECT_TRUE(anim.is_in_state("FastForwardTransparent"));
    EXPECT_TRUE(indicator.active_self()) << "it fades first";
    const float wave_start = game_time();
    run_until(wave_start + 0.9f);
    EXPECT_TRUE(indicator.active_self());
    run_until(wave_start + 1.1f);
    EXPECT_FALSE(indicator.active_self()) << "hidden one game second into the wave";
}

TEST_F(Waves, TheSpawnerStopsWithGameTime) {
    start_counting();
    frames(10);
    const std::size_t before = copies.size();
    const float t = spawners().clock_seconds();
    runtime().clock().set_time_scale(0.f);
    frames(500);
    EXPECT_EQ(copies.size(), before);
    EXPECT_FLOAT_EQ(spawners().clock_seconds(), t);
}

} // namespace
} // namespace sk::game::testing
