// The weapon against the game's own enemies: the road of one kill, no bullet through a hit box at
// the highest force, a blast on an enemy, and the drops that are the weapon's pickups.
#include "engine/render/sprite.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/progress/Point.h"
#include "game/weapons/AwardGuns.h"
#include "tests/game/weapons/weapon_scene.h"

namespace sk::game {
namespace {

using testing::WeaponScene;

constexpr std::size_t kWalker = 1;
constexpr std::size_t kHeavy = 4;

class WithEnemies : public WeaponScene {
  protected:
    EnemyAI& spawn(std::size_t kind, glm::vec2 at) {
        return *scene().instantiate(enemy_template(kEnemyKinds[kind], enemy_drops()), at).get<EnemyAI>();
    }
    float points() { return scene().find(kPointText)->get<Point>()->point; }
    void hold_fire(bool on) { input().set_axis("Vertical", on ? 1.f : 0.f); }
};

TEST_F(WithEnemies, HeldFireAimsAtTheWalkerAndKillsItWithThreeArRounds) {
    start();
    settle();
    EnemyAI& enemy = spawn(kWalker, beside2(12.f, 1.f));
    const std::uint64_t id = enemy.object().id();
    ASSERT_FLOAT_EQ(enemy.EnemyHealth, 100.f);
    frames(20); // it lands
    hold_fire(true);
    std::vector<float> health{enemy.EnemyHealth};
    for (int i = 0; i < 100 && scene().find_by_id(id); ++i) {
        frames(1);
        if (scene().find_by_id(id) && enemy.EnemyHealth != health.back())
            health.push_back(enemy.EnemyHealth);
    }
    hold_fire(false);
    EXPECT_EQ(scene().find_by_id(id), nullptr) << "killed and removed";
    ASSERT_EQ(health.size(), 4u) << "each Ar round took its 34 once";
    EXPECT_FLOAT_EQ(health[1], 66.f);
    EXPECT_FLOAT_EQ(health[2], 32.f);
    EXPECT_FLOAT_EQ(health[3], -2.f);
    EXPECT_FLOAT_EQ(points(), 1.f);
}

TEST_F(WithEnemies, NoBulletPassesAHitBoxBetweenTwoStepsAtTheHighestForce) {
    start();
    settle();
    shooting().ChangeGun("Deagle"); // force 80, the most any gun has: 114 units a second
    EnemyAI& enemy = spawn(kHeavy, beside2(10.f, 1.2f));
    frames(30);
    enemy.set_enabled(false); // stands still and holds its fire; its hit box still reports
    const float damage = move().PlayerBulletDamage;
    const float step = shooting().bullet_force() / kBulletMass * 0.02f;
    ASSERT_GT(step, 2.f);
    const float x0 = enemy.transform().position().x;
    for (int k = 0; k < 4; ++k) {
        // Moves the target along the path by a quarter step each time, so that the bullet's
        // positions at the step ends fall before, inside and past the box in turn.
        enemy.transform().set_position(glm::vec2(x0 + float(k) * step / 4.f, enemy.transform().position().y));
        while (!shooting().AllowShooting)
            frames(1);
        const float before = enemy.EnemyHealth;
        hold_fire(true);
        frames(1);
        hold_fire(false);
        frames(6);
        EXPECT_FLOAT_EQ(enemy.EnemyHealth, before - damage) << "offset " << k << "/4 of a step";
    }
}

TEST_F(WithEnemies, ABazookaRoundBlastsTheEnemyItHitsAndPushesIt) {
    start();
    settle();
    shooting().ChangeGun("Bazooka");
    EnemyAI& enemy = spawn(kHeavy, beside2(9.f, 1.2f));
    frames(30);
    enemy.set_enabled(false);
    const float health = enemy.EnemyHealth;
    hold_fire(true);
    frames(1);
    hold_fire(false);
    bool pushed = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        pushed = pushed || enemy.body()->velocity().x > 10.f;
    }
    EXPECT_FLOAT_EQ(enemy.EnemyHealth, health - 100.f) << "one blast, the bazooka's 100";
    EXPECT_TRUE(pushed) << "away from the blast";
    EXPECT_FLOAT_EQ(move().PlayerShield, move().MaxPlayerShield) << "the player stood out of reach";
}

TEST_F(WithEnemies, EnemyDropsAreTheWeaponsPickupsWithTheCataloguesIdentifiers) {
    start();
    const EnemyDrops d = enemy_drops();
    struct Pair {
        const Template* drop;
        const char* gun;
    };
    for (Pair p : {Pair{&d.Ar, "Ar"}, Pair{&d.Pump, "pump"}, Pair{&d.Sniper, "sniper"}, Pair{&d.ImpAr, "Ar+"},
                   Pair{&d.GatlingGun, "GatlingGun"}, Pair{&d.Heal, "Heal"}, Pair{&d.Bazooka, "Bazooka"},
                   Pair{&d.Ak43, "Ak47"}, Pair{&d.PumpShotgun, "PumpShotgun"}, Pair{&d.Uzi, "Uzi"},
                   Pair{&d.GrenadeLauncher, "GrenadeLauncher"}, Pair{&d.Deagle, "Deagle"}}) {
        Object& o = scene().instantiate(*p.drop, {0.f, 30.f});
        ASSERT_NE(o.get<AwardGuns>(), nullptr) << p.gun;
        EXPECT_EQ(o.get<AwardGuns>()->gunName, p.gun);
        EXPECT_TRUE(o.compare_tag(kAwardTag)) << p.gun;
        EXPECT_EQ(o.get_in_children<Sprite>()->texture(), std::string("pickup_") + p.gun);
    }
}

} // namespace
} // namespace sk::game
