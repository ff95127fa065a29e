// Enemy guns and their bullets: the nearer target with ties to the Source, turning and mirroring,
// the horizontal ranges of the current target only, volleys with spread added to the impulse, the
// gate and the shot sound, and what an enemy bullet does to what it touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/projectile.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyAutoAim.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/EnemybulletExplosion.h"
#include "tests/game/enemies/enemy_scene.h"

namespace sk::game::testing {
namespace {

class EnemyGuns : public EnemyScene {
  protected:
    // The gun stands at the body's centre: (kGunX, kGunY), 15 from the Source; the player and the
    // Source are put at x offsets from it.
    static constexpr float kGunX = -15.f;
    static constexpr float kGunY = 0.8f;

    void SetUp() override {
        player_at = {30.f, 0.5f};
        start();
        player().Health = 1e6f;
    }
    EnemyAI& armed(int kind = kWalker) {
        EnemyAI& ai = spawn(kind, {kGunX, kGunY});
        ai.Speed = 0.f; // stands where it is put
        ai.body()->set_gravity_scale(0.f);
        return ai;
    }
    EnemyShooting& gun(EnemyAI& ai) { return *ai.object().get_in_children<EnemyShooting>(); }
    EnemyAutoAim& aim(EnemyAI& ai) { return *ai.object().get_in_children<EnemyAutoAim>(); }
    AudioSource& shot(EnemyAI& ai) { return *gun(ai).object().get<AudioSource>(); }
    void put_player(glm::vec2 at) {
        player().object().transform().set_position(glm::vec2(kGunX + at.x, at.y));
        player().body()->set_gravity_scale(0.f);
    }
    void put_source(glm::vec2 at) {
        source().object().transform().set_position(glm::vec2(kGunX + at.x, at.y));
    }
    std::vector<Object*> bullets() { return scene().find_with_tag(kEnemyBulletTag); }
};

struct RangeCase {
    const char* what;
    glm::vec2 player, source;
    bool targets_source;
    bool fires;
};

TEST_F(EnemyGuns, FiresWhenTheCurrentTargetIsWithinItsHorizontalRange) {
    const RangeCase cases[] = {
        {"player 17.9 right", {17.9f, kGunY}, {80.f, kGunY}, false, true},
        {"player 18.0 right", {18.f, kGunY}, {80.f, kGunY}, false, false},
        {"player 17.9 left", {-17.9f, kGunY}, {80.f, kGunY}, false, true},
        {"player 18.0 left", {-18.f, kGunY}, {80.f, kGunY}, false, false},
        {"Source 13.9 right", {60.f, kGunY}, {13.9f, kGunY}, true, true},
        {"Source 14.0 right", {60.f, kGunY}, {14.f, kGunY}, true, false},
        {"Source 13.9 left", {60.f, kGunY}, {-13.9f, kGunY}, true, true},
        // The Source at 14.5 is nearer than the player at about 18.03 (15 across, 10 up), so only
        // the Source's range counts, although the player is within 18 across.
        {"current target only", {15.f, kGunY + 10.f}, {14.5f, kGunY}, true, false},
        {"a tie goes to the Source", {5.f, kGunY}, {-5.f, kGunY}, true, true},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyAI& ai = armed();
        put_player(c.player);
        put_source(c.source);
        frames(1);
        EXPECT_EQ(aim(ai).TargetedSource, c.targets_source);
        EXPECT_EQ(bullets().size(), c.fires ? 1u : 0u);
        EXPECT_EQ(gun(ai).gate_open(), !c.fires);
        scene().remove(ai.object());
        for (Object* b : bullets())
            scene().remove(*b);
        frames(1);
    }
}

struct AimCase {
    glm::vec2 target; // relative to the gun
    float rotation;
    float scale_x; // in units of Scale
};

TEST_F(EnemyGuns, TurnsTowardTheTargetAndMirrorsToItsSide) {
    const AimCase cases[] = {
        {{5.f, 5.f}, 45.f, 1.f},  {{5.f, 0.f}, 0.f, 1.f},     {{-5.f, 5.f}, -45.f, -1.f},
        {{-5.f, 0.f}, 0.f, -1.f}, {{-4.f, -4.f}, 45.f, -1.f}, {{3.f, -3.f}, -45.f, 1.f},
    };
    EnemyAI& ai = armed(kSniper);
    const float S = kEnemyKinds[kSniper].gun.Scale;
    const float gun_y = ai.transform().position().y;
    put_source({0.f, 300.f});
    for (const AimCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.x) + "," + std::to_string(c.target.y));
        put_player({c.target.x, gun_y + c.target.y});
        aim(ai).on_fixed_update();
        Transform& t = aim(ai).transform();
        EXPECT_NEAR(t.rotation(), c.rotation, 1e-3f);
        EXPECT_FLOAT_EQ(t.local_scale().x, c.scale_x * S);
        EXPECT_FLOAT_EQ(t.local_scale().y, S);
    }
    // Straight above: turned, the mirroring left as it was.
    put_player({0.f, gun_y + 5.f});
    aim(ai).on_fixed_update();
    EXPECT_NEAR(aim(ai).transform().rotation(), 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(aim(ai).transform().local_scale().x, 1.f * S);
}

TEST_F(EnemyGuns, AVolleyIsNumberOfBulletsWithIndependentSpreadAndOneShotSound) {
    EnemyAI& ai = armed(kShotgun);
    EnemyShooting& g = gun(ai);
    g.numberOfBullets = 6;
    const float y = ai.transform().position().y;
    put_player({10.f, y});
    frames(1);
    const auto fired = bullets();
    ASSERT_EQ(fired.size(), 6u);
    EXPECT_TRUE(shot(ai).is_playing());
    EXPECT_FALSE(g.gate_open());
    const float mass = kEnemyKinds[kShotgun].gun.bullet_mass;
    float first_x = 0.f;
    bool differ = false;
    for (std::size_t i = 0; i < fired.size(); ++i) {
        const glm::vec2 impulse = fired[i]->get<Projectile>()->velocity() * mass;
        // Along the gun's axis (level, to the right) times bulletForce, plus up to gunSpread a side.
        EXPECT_LE(std::abs(impulse.x - g.bulletForce), g.gunSpread + 1e-3f);
        EXPECT_LE(std::abs(impulse.y), g.gunSpread + 1e-3f);
        if (i == 0)
            first_x = impulse.x;
        else
            differ = differ || impulse.x != first_x;
        EXPECT_FLOAT_EQ(fired[i]->get<EnemybulletExplosion>()->Damage, ai.EnemyBulletDamage);
        EXPECT_FLOAT_EQ(fired[i]->transform().position().x, ai.transform().position().x) << "from the gun";
    }
    EXPECT_TRUE(differ);
}

TEST_F(EnemyGuns, VolleysComeOncePerFireRate) {
    EnemyAI& ai = armed(kWalker);
    EnemyShooting& g = gun(ai);
    int fired = 0;
    const Template real = g.bulletTemplate;
    g.bulletTemplate = {real.name, [&fired, real](Object& o) {
                            ++fired;
                            real.build(o);
                        }};
    put_player({10.f, ai.transform().position().y});
    frames(1);
    EXPECT_EQ(fired, 1);
    // The gate reopens FireRate after the volley, after that frame's physics step; the next
    // frame's step fires again.
    frames(static_cast<int>(std::lround(g.FireRate / kStep)));
    EXPECT_EQ(fired, 1) << "the gate is closed for FireRate";
    frames(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(EnemyGuns, WithSoundOffItFiresSilently) {
    record().Sound = false;
    EnemyAI& ai = armed(kWalker);
    put_player({10.f, ai.transform().position().y});
    frames(1);
    EXPECT_EQ(bullets().size(), 1u);
    EXPECT_FALSE(shot(ai).is_playing());
}

TEST_F(EnemyGuns, ATargetAtTheBodysVeryPositionGetsNoBulletButTheGateAndSoundStillGo) {
    EnemyAI& ai = armed(kWalker);
    put_player({0.f, ai.transform().position().y});
    frames(1);
    EXPECT_FALSE(aim(ai).TargetedSource);
    EXPECT_TRUE(bullets().empty());
    EXPECT_FALSE(gun(ai).gate_open());
    EXPECT_TRUE(shot(ai).is_playing());
}

// Straight above or below, the gun is turned by the aim angle (right axis up or down) and fires
// along its up axis or the reverse of it: the axes are the gun's rotation alone.
TEST_F(EnemyGuns, TargetStraightAboveOrBelowFiresAlongTheGunsUpAxis) {
    for (float dy : {6.f, -6.f}) {
        SCOPED_TRACE(dy);
        EnemyAI& ai = armed(kSniper);
        put_player({0.f, ai.transform().position().y + dy});
        put_source({0.f, 300.f});
        frames(1);
        const auto fired = bullets();
        ASSERT_EQ(fired.size(), 1u);
        const float rotation = aim(ai).transform().rotation() / 57.29578f;
        const glm::vec2 up(-std::sin(rotation), std::cos(rotation));
        const glm::vec2 axis = dy > 0.f ? up : -up;
        const EnemyShooting& g = gun(ai);
        const glm::vec2 impulse =
            fired[0]->get<Projectile>()->velocity() * kEnemyKinds[kSniper].gun.bullet_mass;
        EXPECT_LE(std::abs(impulse.x - axis.x * g.bulletForce), g.gunSpread + 1e-3f);
        EXPECT_LE(std::abs(impulse.y - axis.y * g.bulletForce), g.gunSpread + 1e-3f);
        scene().remove(ai.object());
        scene().remove(*fired[0]);
        frames(1);
    }
}

// The contact rule of an enemy bullet, for each kind of thing it can touch.
struct TouchCase {
    std::string_view tag;
    bool removed;
    float player_damage;
    float source_damage;
};

TEST_F(EnemyGuns, EnemyBulletsPassThroughFriendsAndVanishOnAnythingElse) {
    const TouchCase cases[] = {
        {kEnemyTag, false, 0.f, 0.f},       {kBulletTag, false, 0.f, 0.f},    {kAwardTag, false, 0.f, 0.f},
        {kEnemyBulletTag, false, 0.f, 0.f}, {kHealPointTag, false, 0.f, 0.f}, {kGroundTag, true, 0.f, 0.f},
        {kPlatformTag, true, 0.f, 0.f},     {"Untagged", true, 0.f, 0.f},     {kPlayerTag, true, 20.f, 0.f},
        {kSourceTag, true, 0.f, 20.f},      {"enemy", true, 0.f, 0.f},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.tag);
        Object& bullet = scene().instantiate(enemy_bullet(kEnemyKinds[kWalker]), {kGunX, 20.f});
        auto& rule = *bullet.get<EnemybulletExplosion>();
        rule.Damage = 20.f;
        Object* other = nullptr;
        if (c.tag == kPlayerTag)
            other = &player().object();
        else if (c.tag == kSourceTag)
            other = &source().object();
        else {
            other = &scene().create("Other");
            other->set_tag(c.tag);
        }
        const float shield = player().PlayerShield;
        const float health = source().ObjectHealth;
        Contact contact;
        contact.other = other;
        rule.on_trigger_enter(contact);
        EXPECT_EQ(bullet.marked_for_removal(), c.removed);
        EXPECT_FLOAT_EQ(shield - player().PlayerShield, c.player_damage);
        EXPECT_FLOAT_EQ(health - source().ObjectHealth, c.source_damage);
        if (!c.removed) {
            rule.on_trigger_stay(contact); // the same rule while it stays
            EXPECT_FALSE(bullet.marked_for_removal());
        }
        frames(1);
        player().PlayerShield = player().MaxPlayerShield;
    }
}

// Real flights: a walker's bullet at the player, the Source and a wall.
TEST_F(EnemyGuns, AnEnemyBulletHurtsThePlayerOnceAndGoes) {
    EnemyAI& ai = armed(kWalker);
    put_player({8.f, ai.transform().position().y});
    put_source({0.f, 300.f});
    frames(1);
    ASSERT_EQ(bullets().size(), 1u);
    ai.object().set_active(false); // one shot only
    frames(40);
    EXPECT_TRUE(bullets().empty());
    EXPECT_FLOAT_EQ(player().PlayerShield, 200.f - kEnemyKinds[kWalker].EnemyBulletDamage);
}

TEST_F(EnemyGuns, AnEnemyBulletHurtsTheSourceAndRestartsItsRegeneration) {
    EnemyAI& ai = armed(kSniper);
    put_source({10.f, 1.6f});
    frames(1);
    ASSERT_EQ(bullets().size(), 1u);
    ai.object().set_active(false);
    frames(30);
    const float damage = kEnemyKinds[kSniper].EnemyBulletDamage;
    EXPECT_TRUE(bullets().empty());
    EXPECT_FLOAT_EQ(source().ObjectHealth, 750.f - damage);
    frames(static_cast<int>(3.6 / kStep));
    EXPECT_FLOAT_EQ(source().ObjectHealth, 750.f - damage + 5.f);
}

TEST_F(EnemyGuns, AnEnemyBulletCrossesEnemiesAndVanishesOnAWall) {
    EnemyAI& ai = armed(kWalker);
    const float y = ai.transform().position().y;
    put_player({16.f, y});
    put_source({0.f, 300.f});
    EnemyAI& in_the_way = spawn(kHeavy, {kGunX + 5.f, y});
    in_the_way.Speed = 0.f;
    in_the_way.body()->set_gravity_scale(0.f);
    in_the_way.object().get_in_children<EnemyShooting>()->set_enabled(false);
    Object& w = wall({kGunX + 10.f, y}, {0.5f, 4.f});
    frames(1);
    ASSERT_EQ(bullets().size(), 1u);
    ai.object().set_active(false);
    frames(40);
    EXPECT_TRUE(bullets().empty());
    EXPECT_FLOAT_EQ(player().PlayerShield, 200.f) << "the wall took it";
    EXPECT_FLOAT_EQ(in_the_way.EnemyHealth, kEnemyKinds[kHeavy].EnemyMaxHealth);
    (void)w;
}

TEST_F(EnemyGuns, AnEnemyBulletThatMeetsNothingGoesAfterTwentySeconds) {
    Object& bullet = scene().instantiate(enemy_bullet(kEnemyKinds[kWalker]), {0.f, 50.f});
    const std::uint64_t id = bullet.id();
    frames(static_cast<int>(19.9 / kStep));
    EXPECT_NE(scene().find_by_id(id), nullptr);
    frames(static_cast<int>(0.2 / kStep));
    EXPECT_EQ(scene().find_by_id(id), nullptr);
}

} // namespace
} // namespace sk::game::testing
