// Enemies under the player's gun in the arena as the game builds it: shots made inside an enemy
// (the cube standing on its head) hurt it, and an enemy in its last 0.1 s after a fatal hit does
// nothing more: no walk, no aim, no shot, no blast.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAutoAim.h"
#include "game/enemies/EnemyShooting.h"
#include "game/progress/Point.h"
#include "game/weapons/ParticleExplosion.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

using test_support::Arena;

const char* kind_name(int kind) {
    return kEnemyKinds[static_cast<std::size_t>(kind)].name.data();
}

/// The highest point of the enemy's body, as its template shapes it.
float apex_y(const Object& enemy, int kind) {
    const EnemyDef& def = kEnemyKinds[static_cast<std::size_t>(kind)];
    return enemy.transform().position().y + def.triangle[2].y * def.size.y;
}

TEST(ArenaFights, TheGunHurtsAnEnemyThatTheCubeStandsOn) {
    // Standing on an enemy, the gun turns down to it and its muzzle lies inside the enemy's body
    // and its hit box.
    struct Row {
        int kind;
        float offset;
        float lost = 0.f;
    };
    std::vector<Row> rows;
    for (int kind : {Arena::kWalker, Arena::kShotgun, Arena::kSniper, Arena::kHeavy})
        for (float offset : {0.1f, 0.25f, 0.4f, -0.25f})
            rows.push_back({kind, offset});
    for (Row& row : rows) {
        SCOPED_TRACE(std::string(kind_name(row.kind)) + " at offset " + std::to_string(row.offset));
        Arena a(false);
        // Far from the Source (an enemy beside it stands still anyway) and from the walls.
        Object& enemy = a.enemy(row.kind, -16.f, 1e6f);
        a.frames(30);             // lands on the floor
        a.player().Health = 1e6f; // its own gun's fire must not end the run
        const float x = enemy.transform().position().x + row.offset;
        a.player().transform().set_position(glm::vec2(x, apex_y(enemy, row.kind) + 0.55f));
        a.player().body()->set_velocity({0.f, 0.f});
        a.frames(10);
        const float before = enemy.get<EnemyAI>()->EnemyHealth;
        a.hold_fire(true);
        a.frames(Arena::frames_for(2.0));
        a.hold_fire(false);
        row.lost = before - enemy.get<EnemyAI>()->EnemyHealth;
        EXPECT_GT(row.lost, 0.f);
        // Still on its head: the shots were made inside the enemy all along.
        EXPECT_NEAR(a.player_at().x, x, 0.3f);
        EXPECT_GT(a.player_at().y, apex_y(enemy, row.kind));
    }
    for (const Row& row : rows)
        std::printf("  %-13s offset %5.2f: health lost %7.1f\n", kind_name(row.kind), row.offset, row.lost);
}

TEST(ArenaFights, AnEnemyInItsLastTenthOfASecondNeitherWalksAimsNorShoots) {
    for (int kind : {Arena::kWalker, Arena::kShotgun, Arena::kSniper, Arena::kHeavy, Arena::kBomb}) {
        SCOPED_TRACE(kind_name(kind));
        Arena a(false);
        Object& enemy = a.enemy(kind, a.player_at().x - 17.f); // within its range
        EnemyAI& ai = *enemy.get<EnemyAI>();
        EnemyShooting* shooting = enemy.get_in_children<EnemyShooting>();
        Object* gun = shooting ? &shooting->object() : nullptr;
        ASSERT_EQ(shooting != nullptr, kind != Arena::kBomb);
        a.player().Health = 1e6f;
        a.frames(30);
        // Killed just as its gate opens again, so that it would fire at the next step.
        for (int i = 0; shooting && !shooting->gate_open() && i < 200; ++i)
            a.frames(1);
        ASSERT_TRUE(!shooting || shooting->gate_open());
        const float x0 = enemy.transform().position().x;
        ASSERT_GT(std::abs(a.player_at().x - x0), 2.f) << "it was walking";
        ai.EnemyHealth = 1.f;
        ai.Hit(1.f);
        ASSERT_LE(ai.EnemyHealth, 0.f);
        const float aim = gun ? gun->transform().rotation() : 0.f;
        // The player jumps out of its line: a live gun would turn after it.
        a.player().transform().set_position(a.player_at() + glm::vec2(0.f, 4.f));
        const std::uint64_t id = enemy.id();
        int steps = 0;
        while (a.scene().find_by_id(id)) {
            EXPECT_NEAR(enemy.transform().position().x, x0, 1e-3f) << "no walk";
            if (gun) {
                EXPECT_FLOAT_EQ(gun->transform().rotation(), aim) << "no aim";
                EXPECT_TRUE(shooting->gate_open()) << "no shot";
            }
            a.frames(1);
            ASSERT_LT(++steps, 30);
        }
        EXPECT_GE(steps, 5) << "it stayed 0.1 s";
    }
}

TEST(ArenaFights, ABombCarrierShotDeadBesideThePlayerDoesNotExplode) {
    Arena a(false);
    Object& carrier = a.enemy(Arena::kBomb, a.player_at().x + 6.f, 1.f); // one bullet kills it
    EnemyAI& ai = *carrier.get<EnemyAI>();
    const std::uint64_t id = carrier.id();
    PlayerMovemnt& player = a.player();
    const float shield = player.PlayerShield, health = player.Health;
    const float points = a.scene().find(kPointText)->get<Point>()->point;
    // The gun fires only once the carrier is a rush of less than 0.1 s from the cube.
    float gap = 1e9f;
    for (int i = 0; i < Arena::frames_for(5.0) && ai.EnemyHealth > 0.f; ++i) {
        gap = std::abs(carrier.transform().position().x - a.player_at().x) - 0.5f - 0.95f;
        a.hold_fire(gap < 0.5f);
        a.frames(1);
    }
    a.hold_fire(false);
    ASSERT_LE(ai.EnemyHealth, 0.f) << "shot dead";
    std::printf("  the gap to the cube at the fatal shot: %.2f\n", gap);
    a.frames(Arena::frames_for(0.5));
    EXPECT_EQ(a.scene().find_by_id(id), nullptr) << "gone 0.1 s after its death";
    EXPECT_EQ(a.scene().find_objects_of_type<ParticleExplosion>().size(), 0u) << "no blast";
    EXPECT_FLOAT_EQ(player.PlayerShield, shield);
    EXPECT_FLOAT_EQ(player.Health, health);
    EXPECT_FLOAT_EQ(a.scene().find(kPointText)->get<Point>()->point, points + 1.f)
        << "one point for the kill";
}

} // namespace
} // namespace sk::game
