// The player's shots in the arena as the game builds it: they pass the Source (which they never
// harm), so the gun, turned to the nearest enemy, reaches one standing on the Source's far side.
#include <gtest/gtest.h>

#include <string>

#include "game/weapons/Shooting.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

using test_support::Arena;

TEST(PastTheSource, EveryGunHitsAnEnemyBeyondTheSourceAndNeverTheSource) {
    // Bullets of three guns and the bazooka's explosive round; the target stands still beyond the
    // Source, out of the round's blast reach from it, and has no gun of its own.
    for (const char* gun : {"Ar", "pump", "sniper", "Bazooka"}) {
        SCOPED_TRACE(gun);
        Arena a(false);
        Object& enemy = a.enemy(Arena::kBomb, a.source_at().x + 6.f, 1e6f);
        EnemyAI& ai = *enemy.get<EnemyAI>();
        ai.Speed = 0.f;
        a.player().transform().set_position(glm::vec2(a.source_at().x - 4.f, 1.f));
        a.scene().find_object_of_type<Shooting>()->ChangeGun(gun);
        a.frames(30);
        const float source = a.source().ObjectHealth, before = ai.EnemyHealth;
        a.hold_fire(true);
        a.frames(Arena::frames_for(3.0));
        a.hold_fire(false);
        EXPECT_LT(a.player_at().x, a.source_at().x - 1.2f) << "the player stayed on its side";
        EXPECT_LT(ai.EnemyHealth, before) << "the shots reached the enemy";
        EXPECT_FLOAT_EQ(a.source().ObjectHealth, source) << "and did the Source no harm";
    }
}

TEST(PastTheSource, HoldingFireWearsDownAShotgunnerBesideTheFarSideOfTheSource) {
    Arena a(false);
    // It walks up to the Source and stands beside it, shooting at it.
    Object& enemy = a.enemy(Arena::kShotgun, a.source_at().x + 8.f);
    EnemyAI& ai = *enemy.get<EnemyAI>();
    a.player().transform().set_position(glm::vec2(a.source_at().x - 5.f, 1.f));
    a.frames(Arena::frames_for(2.0));
    ASSERT_LT(enemy.transform().position().x, a.source_at().x + 2.5f) << "it stands beside the Source";
    const float before = ai.EnemyHealth;
    a.hold_fire(true);
    a.frames(Arena::frames_for(2.0));
    a.hold_fire(false);
    EXPECT_LT(ai.EnemyHealth, before);
    std::printf("  the shotgunner lost %.0f of %.0f in 2 s of fire\n", before - ai.EnemyHealth, before);
}

} // namespace
} // namespace sk::game
