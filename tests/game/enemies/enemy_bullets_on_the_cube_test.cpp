// Enemy bullets against the cube in the arena as the game builds it: wherever a bullet touches the
// cube (its lower half is also its ground check), it deals its damage once and goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/projectile.h"
#include "game/enemies/EnemybulletExplosion.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

using test_support::Arena;

/// A bullet of the kind's gun at `from` (beside the cube's centre), pushed as that gun pushes it.
Object& fire(const Arena& a, int kind, glm::vec2 from, glm::vec2 direction) {
    const EnemyDef& def = kEnemyKinds[static_cast<std::size_t>(kind)];
    Object& bullet = a.scene().instantiate(enemy_bullet(def), a.player_at() + from);
    bullet.get<EnemybulletExplosion>()->Damage = 5.f;
    bullet.get<Projectile>()->add_impulse(direction * def.gun.bulletForce);
    return bullet;
}

TEST(EnemyBulletsOnTheCube, EveryBulletThatTouchesTheCubeHitsOnceWhereverItMeetsIt) {
    struct Shot {
        std::string what;
        int kind;
        glm::vec2 from; // from the cube's centre
        glm::vec2 direction;
    };
    std::vector<Shot> shots;
    for (int kind : {Arena::kWalker, Arena::kShotgun, Arena::kSniper, Arena::kHeavy}) {
        const std::string name(kEnemyKinds[static_cast<std::size_t>(kind)].name);
        // Level shots from either side, below the centre (where the ground check is) and above;
        // all pass clear of the floor.
        for (float dy : {-0.3f, -0.22f, -0.1f, 0.3f})
            for (float side : {-1.f, 1.f})
                shots.push_back({name + " level at " + std::to_string(dy) +
                                     (side < 0.f ? " from the left" : " from the right"),
                                 kind,
                                 {side * 3.f, dy},
                                 {-side, 0.f}});
        shots.push_back({name + " down onto the top", kind, {0.2f, 3.f}, {0.f, -1.f}});
        shots.push_back({name + " down into the lower corner",
                         kind,
                         {-2.5f, 2.f},
                         glm::normalize(glm::vec2(1.f, -0.8f))});
    }
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.what);
        Arena a(false);
        a.frames(60); // the cube stands on the floor, far from the Source
        ASSERT_GT(std::abs(a.player_at().x - a.source_at().x), 5.f);
        PlayerMovemnt& player = a.player();
        const float shield = player.PlayerShield, health = player.Health;
        const glm::vec2 at = a.player_at();
        const std::uint64_t id = fire(a, shot.kind, shot.from, shot.direction).id();
        a.frames(30);
        EXPECT_EQ(a.scene().find_by_id(id), nullptr) << "the bullet went on the cube";
        EXPECT_FLOAT_EQ(player.PlayerShield, shield - 5.f) << "Hit(1, 5), once";
        EXPECT_FLOAT_EQ(player.Health, health);
        EXPECT_NEAR(a.player_at().x, at.x, 0.05f) << "the cube stood where it was shot";
    }
}

} // namespace
} // namespace sk::game
