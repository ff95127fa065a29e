// Damage through the shield, the hurt sound, and the shield's regeneration after the latest hit.
#include "tests/game/player/life_scene.h"

namespace sk::game {
namespace {

using life_test::frames_for;

// Drives Hit directly on the arena's player and reads back shield, health, the end of the run, the
// hurt sound and the after-image count. Each frame is 0.02 s of game time, so the regeneration
// times become exact counts: 2 s is 100 frames, 0.5 s is 25. Tests that need another starting
// point than shield 200 and health 300 write the fields before the hit.
class Damage : public life_test::LifeScene {
  protected:
    void SetUp() override { start(); }
};

TEST_F(Damage, ShieldTakesTheHitFirstAndABrokenShieldSpillsIntoHealth) {
    struct Case {
        float shield, health, multiplier, damage;
        float shield_after, health_after;
        bool ended;
    };
    // A shield above 0 takes the whole hit and keeps the negative rest, and health loses that same
    // rest: 20 - 50 = -30, so 300 becomes 270. For the bomb, 3 * 20 = 60 takes the shield from 10
    // to -50 and health to 250. The run ends only with health below 0.
    const Case cases[] = {
        {20.f, 300.f, 1.f, 50.f, -30.f, 270.f, false}, // the overflow comes off health
        {200.f, 300.f, 1.f, 150.f, 50.f, 300.f, false},
        {0.f, 30.f, 1.f, 40.f, 0.f, -10.f, true},      // no shield: all of it from health
        {-5.f, 30.f, 1.f, 40.f, -5.f, -10.f, true},    // a negative shield takes nothing
        {0.f, 30.f, 1.f, 30.f, 0.f, 0.f, false},       // exactly 0 is still alive
        {10.f, 300.f, 3.f, 20.f, -50.f, 250.f, false}, // a bomb: multiplier times damage
        {0.f, 300.f, 0.5f, 100.f, 0.f, 250.f, false},  // the player's own blast
        {50.f, 300.f, 1.f, 0.f, 50.f, 300.f, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new run, since an ended one would carry over into the next.
        reload();
        frames(2);
        move().PlayerShield = c.shield;
        move().Health = c.health;
        move().Hit(c.multiplier, c.damage);
        EXPECT_FLOAT_EQ(move().PlayerShield, c.shield_after)
            << c.shield << " " << c.health << " " << c.damage;
        EXPECT_FLOAT_EQ(move().Health, c.health_after) << c.shield << " " << c.health << " " << c.damage;
        EXPECT_EQ(move().run_ended(), c.ended) << c.shield << " " << c.health << " " << c.damage;
        EXPECT_EQ(dead_screen().active_self(), c.ended);
        EXPECT_EQ(time_scale(), c.ended ? 0.f : 1.f);
        // An ended case leaves game time stopped at scale 0, and the next case needs it running
        // for its two frames.
        runtime().clock().set_time_scale(1.f);
    }
}

TEST_F(Damage, HealthAtZeroLivesUntilTheNextHitThatReachesIt) {
    move().PlayerShield = 0.f;
    move().Health = 10.f;
    move().Hit(1.f, 10.f);
    EXPECT_FALSE(move().run_ended());
    move().Hit(1.f, 0.f);
    EXPECT_FALSE(move().run_ended()) << "a hit of 0 leaves health at 0";
    move().Hit(1.f, 1.f);
    EXPECT_TRUE(move().run_ended());
}

TEST_F(Damage, EveryHitPlaysTheHurtSoundEvenOfZero) {
    EXPECT_FALSE(hurt_sound().is_playing());
    move().Hit(1.f, 0.f);
    EXPECT_TRUE(hurt_sound().is_playing());
    seconds(3.0); // the clip has ended
    // If the first clip were still playing, the last check would pass without the second hit
    // starting anything.
    ASSERT_FALSE(hurt_sound().is_playing());
    move().Hit(1.f, 0.f);
    EXPECT_TRUE(hurt_sound().is_playing());
}

TEST_F(Damage, ShieldRefillsTwoSecondsAfterTheHitByTenEveryHalfSecondToTheMaximum) {
    move().Hit(1.f, 45.f); // 200 -> 155
    // 98 frames stop just short of the 100 of the delay; 4 more pass it, still far from the next
    // step at 125.
    frames(frames_for(2.0) - 2);
    EXPECT_FLOAT_EQ(move().PlayerShield, 155.f) << "nothing before 2 s";
    frames(4);
    EXPECT_FLOAT_EQ(move().PlayerShield, 165.f);
    seconds(0.5);
    EXPECT_FLOAT_EQ(move().PlayerShield, 175.f);
    // Time for four steps: 185, 195, 200 and one that changes nothing.
    seconds(2.0);
    EXPECT_FLOAT_EQ(move().PlayerShield, 200.f) << "capped at the maximum, not 205";
    seconds(2.0);
    EXPECT_FLOAT_EQ(move().PlayerShield, 200.f);
    EXPECT_FLOAT_EQ(move().Health, 300.f) << "health never refills by itself";
}

TEST_F(Damage, ANegativeShieldClimbsBackThroughZero) {
    move().PlayerShield = 20.f;
    move().Hit(1.f, 50.f); // -30
    seconds(2.0);
    frames(1);
    EXPECT_FLOAT_EQ(move().PlayerShield, -20.f);
    seconds(1.0);
    EXPECT_FLOAT_EQ(move().PlayerShield, 0.f) << "three steps from -30 to 0";
    EXPECT_FLOAT_EQ(move().Health, 270.f);
}

TEST_F(Damage, ASecondHitRestartsTheRegenerationDelay) {
    move().Hit(1.f, 50.f); // 150
    seconds(1.9);
    // The first delay has 5 frames left here; if it kept running, the shield would refill before
    // the next check.
    move().Hit(1.f, 50.f); // 100
    seconds(1.9);
    EXPECT_FLOAT_EQ(move().PlayerShield, 100.f) << "3.8 s after the first hit, 1.9 s after the second";
    seconds(0.2);
    EXPECT_FLOAT_EQ(move().PlayerShield, 110.f);
}

TEST_F(Damage, AHitDuringTheDashTrailCutsItShort) {
    move().SlideCounter();
    move().SlideCounter();
    frames(2);
    // Taken while the trail is still being laid: some images are out, but fewer than 6.
    const int before = after_images;
    EXPECT_GE(before, 1);
    EXPECT_LT(before, 6);
    move().Hit(1.f, 10.f);
    seconds(1.0);
    EXPECT_EQ(after_images, before) << "the trail ends with the hit";
    EXPECT_LT(after_images, 6);
}

} // namespace
} // namespace sk::game
