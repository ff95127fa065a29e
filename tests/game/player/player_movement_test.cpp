// The player's character on the arena's floor: start values, stick, velocity rule, jumps, landings,
// stopping.
#include "engine/physics/physics_world.h"
#include "game/content/tags.h"
#include "game/scenes/scene_parts.h"
#include "tests/game/player/player_scene.h"

namespace sk::game {
namespace {

using testing::kClearFloor;
using testing::PlayerScene;

// Puts the arena's player in a known place, feeds it input or a velocity, runs whole physics steps
// and checks position, velocity, facing, ground contact and effect counts. Each test calls start()
// first, since the fixture builds no arena by itself. Most then place the cube just above a
// surface and settle for 60 frames (1.2 s), because jumps and landings depend on what it has come
// to stand on.
TEST_F(PlayerScene, StartsWithTheUpgradesAppliedOnce) {
    start();
    EXPECT_FLOAT_EQ(move().Health, 300.f);
    EXPECT_FLOAT_EQ(move().MaxHealth, 300.f);
    EXPECT_FLOAT_EQ(move().PlayerShield, 200.f);
    EXPECT_FLOAT_EQ(move().PlayerBulletDamage, 34.f);

    HighScore& record = *scene().find_object_of_type<HighScore>();
    record.healthMultiplier = 1.5f;
    record.ShieldMultiplier = 2.f;
    record.DamageMultiplier = 1.25f;
    // The multipliers reach the player through the save file, which the loads below read: 300 *
    // 1.5 = 450, 200 * 2 = 400, 34 * 1.25 = 42.5.
    record.Save();
    // Upgrades applied on top of the first load's values would give 450 * 1.5 = 675 the second
    // time.
    for (int load = 0; load < 2; ++load) { // a second load starts from the defaults again
        reload();
        EXPECT_FLOAT_EQ(move().MaxHealth, 450.f);
        EXPECT_FLOAT_EQ(move().Health, 450.f);
        EXPECT_FLOAT_EQ(move().MaxPlayerShield, 400.f);
        EXPECT_FLOAT_EQ(move().PlayerShield, 400.f);
        EXPECT_FLOAT_EQ(move().PlayerBulletDamage, 42.5f);
    }
}

TEST_F(PlayerScene, StickRunsTwentyUnitsASecondAndFacesTheRun) {
    start();
    place(kClearFloor); // with room for a run of 20 to the right
    settle();
    float x0 = move().transform().position().x;
    input().set_axis("Horizontal", 1.f);
    frames(50);
    EXPECT_NEAR(move().transform().position().x - x0, 20.f, 0.5f);
    EXPECT_FALSE(sprite().flip_x());
    input().set_axis("Horizontal", -0.5f);
    // Half the stick is half the speed: 10 units back in one second, so the cube ends 10 to the
    // right of x0, not at it.
    frames(50);
    EXPECT_NEAR(move().transform().position().x - x0, 10.f, 0.5f);
    EXPECT_TRUE(sprite().flip_x());

    // At rest: no move and the facing stays as it was.
    input().set_axis("Horizontal", 0.f);
    frames(5);
    float x1 = move().transform().position().x;
    frames(50);
    EXPECT_NEAR(move().transform().position().x, x1, 1e-3f);
    EXPECT_TRUE(sprite().flip_x());
    EXPECT_FLOAT_EQ(move().XInput, 0.f);
}

TEST_F(PlayerScene, HorizontalVelocityRuleTriggersAtTwentySixAndWritesTwentyFive) {
    struct Case {
        glm::vec2 before;
        glm::vec2 after;
    };
    start();
    // With gravity and damping off, a step changes the velocity only through the rule, so the
    // cases below 26 must come out exactly as they went in.
    body().set_gravity_scale(0.f);
    body().set_linear_damping(0.f);
    for (Case c : {Case{{26.f, 5.f}, {25.f, 0.f}}, Case{{-26.f, -3.f}, {-25.f, 0.f}}, Case{{40.f, 9.f}, {25.f, 0.f}},
                   Case{{25.9f, 8.f}, {25.9f, 8.f}}, Case{{-25.9f, 8.f}, {-25.9f, 8.f}}}) {
        // Put back for each case, as the last step has moved the cube. Where the rule applies it
        // also sets the vertical speed to 0, whatever it was.
        move().transform().set_position(glm::vec2(0.f, 20.f)); // in the air, touching nothing
        body().set_velocity(c.before);
        frames(1);
        EXPECT_NEAR(body().velocity().x, c.after.x, 1e-4f) << c.before.x;
        EXPECT_NEAR(body().velocity().y, c.after.y, 1e-4f) << c.before.x;
    }
}

TEST_F(PlayerScene, JumpsOnlyFromSomethingUnderfoot) {
    start();
    Object& enemy = add_block(scene(), "Enemy", kEnemyTag, {-30.f, 0.5f}, {2.f, 1.f}, "enemy");
    enemy.set_layer(0);
    add_block(scene(), "Crate", "Untagged", {31.f, 1.f}, {2.f, 2.f}, "wall");
    place(kClearFloor);
    settle();
    EXPECT_TRUE(move().Grounded);
    press_jump();
    EXPECT_GT(body().velocity().y, 15.f) << "jumped from the ground";
    frames(3);
    // The next press only tests a jump in the air if the cube has really left the ground by now.
    ASSERT_FALSE(move().Grounded);
    // Gravity alone lowers this speed within a frame, while a second jump would raise it.
    float vy = body().velocity().y;
    press_jump();
    EXPECT_LT(body().velocity().y, vy) << "a press in the air does nothing";
    settle();
    // One frame more after the landing, in which a remembered press would turn into a jump.
    frames(1);
    EXPECT_TRUE(move().Grounded);
    EXPECT_LT(body().velocity().y, 1.f) << "the press in the air was not remembered";

    struct Stand {
        const char* what;
        glm::vec2 at;
        bool jumps;
    };
    // The arena's own Source (its top at 3.2), the enemy block's top at 1 and the crate's at 2.
    const glm::vec2 source = arena->source_at();
    for (Stand s : {Stand{"Source", {source.x, 3.8f}, true}, Stand{"Enemy", {-30.f, 1.6f}, true},
                    Stand{"Crate", {31.f, 2.6f}, false}}) {
        move().transform().set_position(s.at);
        // Clears the upward speed left by the previous jump, which would otherwise carry the cube
        // off its new spot.
        body().set_velocity({0.f, 0.f});
        settle();
        EXPECT_NEAR(move().transform().position().x, s.at.x, 0.01f) << s.what;
        // Each spot is 0.1 above rest: the cube's half height is 0.5, so on the enemy's top at 1
        // it settles at 1.5, from 1.6.
        EXPECT_NEAR(move().transform().position().y, s.at.y - 0.1f, 0.2f) << "stands on the " << s.what;
        press_jump();
        if (s.jumps)
            EXPECT_GT(body().velocity().y, 15.f) << s.what;
        else
            EXPECT_LT(body().velocity().y, 1.f) << s.what;
    }
}

TEST_F(PlayerScene, LandingEffectFromTheSecondLandingOnAndNeverOnEnemies) {
    start();
    add_block(scene(), "Enemy", kEnemyTag, {-30.f, 0.5f}, {2.f, 1.f}, "enemy");
    place(kClearFloor);
    settle();
    auto& check = *scene().find_object_of_type<GRoundCehckImp>();
    // The drop from place() is the first landing, because start() runs no frames to settle the
    // cube.
    EXPECT_EQ(check.landings(), 1);
    EXPECT_EQ(landing_effects, 0) << "the first landing makes none";
    press_jump();
    settle();
    EXPECT_EQ(check.landings(), 2);
    EXPECT_EQ(landing_effects, 1);

    // Dropped from above the block's top at 1, the cube becomes grounded, yet neither the landing
    // count nor the effect moves.
    move().transform().set_position(glm::vec2(-30.f, 2.5f));
    settle();
    EXPECT_TRUE(move().Grounded);
    EXPECT_EQ(check.landings(), 2) << "landing on an enemy is not a landing";
    EXPECT_EQ(landing_effects, 1);
}

TEST_F(PlayerScene, KnockedBackByAnEnemyTheCubeStopsOnTheFloor) {
    // The stick runs the cube into a pump enemy just landed in its way: the cube rides up its
    // slope and is thrown back onto the floor. With the enemy gone and the stick at rest, the
    // floor's friction stops it; it does not slide on for seconds.
    start();
    place({-12.f, 0.6f});
    settle();
    Object& enemy = arena->enemy(test_support::Arena::kShotgun, -16.f);
    input().set_axis("Horizontal", -1.f);
    // At 20 units a second, 15 frames cover up to 6 units, enough to reach the enemy 4 units away.
    frames(15);
    input().set_axis("Horizontal", 0.f);
    scene().remove(enemy);
    float knocked = 0.f;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        // Keeps the highest speed to the right, away from the enemy, since the throw may peak in
        // any of these frames.
        knocked = std::max(knocked, body().velocity().x);
    }
    ASSERT_GT(knocked, 1.f) << "the enemy threw the cube back";
    frames(15);
    ASSERT_TRUE(move().Grounded);
    // Sampled 25 frames (0.5 s) after the enemy is gone; over the next 0.5 s the cube may drift no
    // more than 0.02.
    const float x = move().transform().position().x;
    frames(25);
    EXPECT_NEAR(move().transform().position().x, x, 0.02f) << "at rest on the floor";
    EXPECT_NEAR(body().velocity().x, 0.f, 0.01f);
}

TEST_F(PlayerScene, JumpRisesAboutFourUnits) {
    start();
    place(kClearFloor);
    settle();
    float y0 = move().transform().position().y, top = y0;
    press_jump();
    // 60 frames outlast the rise, so the highest sampled position is the top of the jump.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        top = std::max(top, move().transform().position().y);
    }
    EXPECT_GT(top - y0, 3.5f);
    EXPECT_LT(top - y0, 5.f);
}

} // namespace
} // namespace sk::game
