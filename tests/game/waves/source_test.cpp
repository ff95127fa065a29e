// The Source: health from the Source upgrade, its bar, regeneration 3.5 s after the latest hit at
// 5 a second up to the maximum, and the end of the run when it is destroyed, once.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/waves/SourceHealth.h"
#include "tests/game/enemies/enemy_scene.h"

namespace sk::game::testing {
namespace {

// Checks the Source's health against hits and game time in an enemy scene started before each
// test. The timed tests run one frame, note the game time, hit the Source and step frames to
// chosen moments. The tests of the run's end earn points first and compare the record's coins
// before and after, so a second payment would show.
class Source : public EnemyScene {
  protected:
    void SetUp() override { start(); }
    float game_time() { return static_cast<float>(runtime().clock().time()); }
    // The small tolerance saves an extra frame when the summed time falls just short of t. Game
    // time must be running, or the loop does not end.
    void run_until(float t) {
        while (game_time() < t - 1e-4f)
            frames(1);
    }
};

TEST_F(Source, StartsAt750TimesTheSourceUpgradeWithTheBarToMatch) {
    EXPECT_FLOAT_EQ(source().ObjectHealth, 750.f);
    EXPECT_FLOAT_EQ(source().MaxHealth, 750.f);

    record().SourceMultiplier = 1.4f;
    Object& o = scene().create("Upgraded");
    ui::Slider* bar = nullptr;
    SourceHealth* health = nullptr;
    {
        // The bar and the record are assigned before the batch closes, so they are in place when
        // the health is set up from them: 750 x 1.4 = 1050.
        Scene::Batch batch(scene());
        bar = &scene().create("Bar").add<ui::Slider>();
        health = &o.add<SourceHealth>();
        health->slider = bar;
        health->SaveScript = &record();
    }
    EXPECT_FLOAT_EQ(health->ObjectHealth, 1050.f);
    EXPECT_FLOAT_EQ(health->MaxHealth, 1050.f);
    EXPECT_FLOAT_EQ(bar->max_value(), 1050.f);
    health->GotHit(50.f);
    frames(2);
    EXPECT_FLOAT_EQ(bar->value(), 1000.f) << "the bar follows every frame";
}

TEST_F(Source, RegeneratesFiveASecondFromThreeAndAHalfSecondsAfterAHit) {
    frames(1);
    const float t0 = game_time();
    source().GotHit(20.f);
    EXPECT_FLOAT_EQ(source().ObjectHealth, 730.f);
    // Entry i is the health 2.5 + i + 0.1 seconds after the hit, just past a regeneration step:
    // 735 at 3.6 s, 740 at 4.6 s, and 750 from 6.6 s on.
    const float expected[] = {730.f, 735.f, 740.f, 745.f, 750.f, 750.f, 750.f};
    run_until(t0 + 3.4f);
    EXPECT_FLOAT_EQ(source().ObjectHealth, 730.f);
    for (int i = 1; i < 7; ++i) {
        run_until(t0 + 2.5f + static_cast<float>(i) + 0.1f);
        EXPECT_FLOAT_EQ(source().ObjectHealth, expected[i]) << "at " << (2.5f + static_cast<float>(i) + 0.1f);
    }
}

TEST_F(Source, RegenerationStopsAtTheMaximum) {
    frames(1);
    const float t0 = game_time();
    source().GotHit(2.f);
    EXPECT_FLOAT_EQ(source().ObjectHealth, 748.f);
    // The first step, at 3.5 s, would take 748 to 753, so the maximum has to cap it.
    run_until(t0 + 3.6f);
    EXPECT_FLOAT_EQ(source().ObjectHealth, 750.f) << "not 753";
    run_until(t0 + 8.f);
    EXPECT_FLOAT_EQ(source().ObjectHealth, 750.f);
}

TEST_F(Source, HitsEveryThreeSecondsKeepItFromRegenerating) {
    frames(1);
    float t = game_time();
    // Each hit restarts the 3.5 s wait after only 3 s, so no step ever comes and six hits of 1
    // leave 744.
    for (int i = 0; i < 6; ++i) {
        source().GotHit(1.f);
        t += 3.f;
        run_until(t);
    }
    EXPECT_FLOAT_EQ(source().ObjectHealth, 744.f);
}

TEST_F(Source, AHitAtFullHealthChangesNothingLater) {
    frames(1);
    source().GotHit(0.f);
    frames(static_cast<int>(6.0 / kStep));
    EXPECT_FLOAT_EQ(source().ObjectHealth, 750.f);
}

TEST_F(Source, AHitThatLeavesExactlyZeroEndsTheRunAndShowsDeadText) {
    frames(1);
    Object& dead_text = *source().DeadText;
    ASSERT_FALSE(dead_text.active_self());
    // Set so that the hit lands on zero exactly, the boundary at which the Source must already
    // count as destroyed.
    source().ObjectHealth = 20.f;
    source().GotHit(20.f);
    EXPECT_FLOAT_EQ(source().ObjectHealth, 0.f);
    EXPECT_TRUE(player().run_ended());
    EXPECT_TRUE(dead_text.active_self());
    EXPECT_FLOAT_EQ(runtime().clock().time_scale(), 0.f);
    EXPECT_TRUE(scene().find(kDeadScreen)->active_self());
}

// Several fatal hits in one step, and the player and the Source falling together: the run's coins
// are paid once.
TEST_F(Source, TheRunEndsOnceHoweverManyFatalHitsComeInOneStep) {
    frames(1);
    // Three points are worth 4.5 coins, rounded down to 4; paying at a second fatal hit as well
    // would give 8.
    for (int i = 0; i < 3; ++i)
        points().PointUp();
    const float coins = record().CurrentCoins;
    source().GotHit(400.f);
    source().GotHit(400.f);
    source().GotHit(400.f);
    player().PlayerShield = 0.f;
    player().Hit(1.f, 1000.f);
    EXPECT_FLOAT_EQ(record().CurrentCoins, coins + 4.f) << "floor(1.5 x 3) once";
    EXPECT_TRUE(source().DeadText->active_self());
}

TEST_F(Source, ThePlayerAndTheSourceFallingInOneStepEndTheRunOnce) {
    frames(1);
    points().PointUp();
    points().PointUp();
    const float coins = record().CurrentCoins;
    // Without a shield the hit reaches the player's health, so here the player falls first and the
    // Source after the run has ended. Two points pay 1.5 x 2 = 3 coins.
    player().PlayerShield = 0.f;
    player().Health = 1.f;
    player().Hit(1.f, 5.f);
    source().GotHit(1000.f);
    EXPECT_FLOAT_EQ(record().CurrentCoins, coins + 3.f);
    EXPECT_TRUE(source().DeadText->active_self()) << "the Source's own line still shows";
}

} // namespace
} // namespace sk::game::testing
