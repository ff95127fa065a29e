// How enemies take damage and die: the player's bullet damage times the multiplier, death at 0 or
// below once however many fatal hits come in one step, the hit box counting a bullet once, the
// death's order (sounds, effect, drop, point, shake, removal), the drop table, and the death clip
// heard in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/projectile.h"
#include "engine/render/camera_noise.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyAutoAim.h"
#include "game/enemies/EnemybulletExplosion.h"
#include "game/enemies/enemy_roster.h"
#include "game/scenes/weapon_parts.h"
#include "tests/game/enemies/enemy_scene.h"

namespace sk::game::testing {
namespace {

// Hurts and kills enemies in the arena and checks the health they lose and everything their death
// sets off. The player waits at x -30 while most fights take place on the far side of the Source.
// Damage comes from calling Hit directly or from bullets and triggers that meet the hit box during
// frames(). Results are read from the enemy, the point counter, the counting templates filled by
// spawn(), and objects found by name. A killed enemy is removed about 0.1 s later, so tests that
// run on past its death save its id, position or clip beforehand.
class Damage : public EnemyScene {
  protected:
    void SetUp() override {
        player_at = {-30.f, 0.5f};
        start();
    }
    AudioSource* catalogue_source(std::string_view name) {
        for (Sound& s : scene().find_object_of_type<AudioManager>()->sounds)
            if (s.name == name)
                return s.source;
        // Null tells the caller that the catalogue has no such sound, so it has to be checked
        // before use.
        return nullptr;
    }
    CameraNoise& noise() { return *scene().find_object_of_type<CameraNoise>(); }
    std::size_t count_named(std::string_view name) {
        std::size_t n = 0;
        // An object marked for removal can still be in the scene's list, so it is left out of the
        // count.
        for (const auto& o : scene().objects())
            if (o->name() == name && !o->marked_for_removal())
                ++n;
        return n;
    }
};

TEST_F(Damage, AHitTakesThePlayersBulletDamageTimesTheMultiplier) {
    ASSERT_FLOAT_EQ(player().PlayerBulletDamage, 34.f);
    EnemyAI& a = spawn(kWalker, {10.f, 0.8f});
    EnemyAI& b = spawn(kWalker, {20.f, 0.8f});
    ASSERT_FLOAT_EQ(a.EnemyHealth, 100.f) << "starts at EnemyMaxHealth";
    // Two enemies keep the multipliers apart: 100 - 34 = 66 for one and 100 - 2 * 34 = 32 for the
    // other.
    a.Hit(1.f);
    b.Hit(2.f);
    EXPECT_FLOAT_EQ(a.EnemyHealth, 66.f) << "a bullet";
    EXPECT_FLOAT_EQ(b.EnemyHealth, 32.f) << "a bomb's blast";
    // The damage upgrade reaches enemies through the player's bullet damage.
    player().PlayerBulletDamage = 50.f;
    // This enemy was spawned before the upgrade, so the damage must be read at the moment of the
    // hit: 66 - 50 = 16.
    a.Hit(1.f);
    EXPECT_FLOAT_EQ(a.EnemyHealth, 16.f);
    EXPECT_EQ(points().point, 0.f);
    EXPECT_EQ(made["ParticleDead"], 0);
}

TEST_F(Damage, AHitToExactlyZeroKillsAndTheBodyGoesATenthOfASecondLater) {
    EnemyDef def = kEnemyKinds[kWalker];
    // Twice the player's 34, so one hit with multiplier 2 lands exactly on 0 and tests the edge of
    // the death condition.
    def.EnemyMaxHealth = 68.f;
    EnemyAI& ai = spawn(def, {10.f, 0.8f});
    frames(10);
    const std::uint64_t id = ai.object().id();
    const glm::vec2 at(ai.transform().position());
    ai.Hit(2.f);
    EXPECT_FLOAT_EQ(ai.EnemyHealth, 0.f);
    EXPECT_EQ(points().point, 1.f);
    ASSERT_EQ(made["ParticleDead"], 1);
    // The death effect is the first counting template copied in this test, ahead of the point's
    // particle, so it is at the front.
    EXPECT_FLOAT_EQ(copies.front().at.x, at.x) << "the effect at the enemy";
    EXPECT_FLOAT_EQ(noise().amplitude_gain(), scene().find_object_of_type<CameraShake>()->HitShakeAmplitude);
    frames(4); // 0.08 s
    EXPECT_NE(scene().find_by_id(id), nullptr);
    frames(2); // 0.12 s
    EXPECT_EQ(scene().find_by_id(id), nullptr);
}

// Two of the player's bullets reach the hit box in the same physics step; the first is fatal.
TEST_F(Damage, TwoFatalBulletsInOneStepKillOnce) {
    EnemyDef def = kEnemyKinds[kWalker];
    // Less than one bullet's 34, so either bullet would be fatal by itself.
    def.EnemyMaxHealth = 30.f;
    EnemyAI& ai = spawn(def, {10.f, 0.8f});
    frames(10);
    const float y = ai.transform().position().y;
    for (float dy : {-0.1f, 0.1f}) {
        Object& bullet = scene().instantiate(normal_bullet(), {7.f, y + dy});
        // Both start at the same x with the same speed, 2 units per 0.02 s step, so they cover the
        // 3 units to the enemy together and arrive in the same step.
        bullet.get<Projectile>()->set_velocity({100.f, 0.f});
    }
    frames(4);
    EXPECT_EQ(points().point, 1.f);
    EXPECT_EQ(made["ParticleDead"], 1);
    // A kill may drop nothing, so 0 is as good as 1; two drops would mean two deaths.
    EXPECT_LE(drops(), 1);
    EXPECT_EQ(count_named("Bullet"), 0u) << "both bullets stop at the hit box";
    EXPECT_LE(ai.EnemyHealth, 0.f);
    // The first bullet leaves 30 - 34 = -4. Had the second counted, health would be -38.
    EXPECT_GT(ai.EnemyHealth, -34.f) << "the second bullet was ignored";
}

TEST_F(Damage, ABulletThatStaysInTheHitBoxCountsOnce) {
    EnemyAI& ai = spawn(kHeavy, {10.f, 1.05f});
    // A bare trigger with no Projectile, placed right on the enemy, so it stays in contact from
    // frame to frame. Counting it again would take more than the single 34.
    Object& stay = scene().create("Bullet");
    stay.set_tag(kBulletTag);
    stay.set_layer(kBulletLayer);
    stay.transform().set_position(glm::vec2(10.f, 1.05f));
    stay.add<BoxCollider>(glm::vec2(0.3f, 0.3f), ColliderDef{.is_trigger = true});
    frames(20);
    EXPECT_FLOAT_EQ(ai.EnemyHealth, 320.f - 34.f);
}

TEST_F(Damage, OnlyObjectsTaggedBulletHit) {
    EnemyAI& ai = spawn(kHeavy, {10.f, 1.05f});
    Object& other = scene().create("NotABullet");
    // Same layer, place and shape as the bullet in the test above; the tag is what differs, so the
    // tag must be what decides.
    other.set_tag(kEnemyBulletTag);
    other.set_layer(kBulletLayer);
    other.transform().set_position(glm::vec2(10.f, 1.05f));
    other.add<BoxCollider>(glm::vec2(0.3f, 0.3f), ColliderDef{.is_trigger = true});
    frames(5);
    EXPECT_FLOAT_EQ(ai.EnemyHealth, 320.f);
}

// "HurtSound6" on the fatal hit too, then "Simple bell sound" and the death clip, all before the
// point; the death effect first.
TEST_F(Damage, AFatalHitSoundsInOrder) {
    EnemyAI& ai = spawn(kWalker, {10.f, 0.8f});
    AudioSource* hurt = catalogue_source("HurtSound6");
    AudioSource* bell = catalogue_source("Simple bell sound");
    ASSERT_TRUE(hurt && bell);
    struct Seen {
        bool hurt, bell, death;
    };
    std::vector<Seen> seen;
    // Called from inside the templates' build functions, so it records which sounds have started
    // at that very point in the death.
    auto look = [&] {
        seen.push_back({hurt->is_playing(), bell->is_playing(), count_named("EnemyDeathSound") == 1});
    };
    // Replaces the counting template that spawn() put in, so made["ParticleDead"] stays at 0 in
    // this test.
    ai.ParticleDead = {"ParticleDead", [&](Object&) { look(); }};
    points().Particle = {"PointParticle", [&](Object&) { look(); }};

    // Two hits leave 100 - 68 = 32, so the third one below is fatal.
    ai.Hit(1.f);
    ai.Hit(1.f);
    EXPECT_TRUE(hurt->is_playing()) << "every hit";
    EXPECT_TRUE(seen.empty());
    // Silenced after the earlier hits, so that if it is heard in the first record, the fatal hit
    // itself must have started it.
    hurt->stop();
    ai.Hit(1.f);
    // The first record is taken at the death effect and the second at the point's particle.
    // Comparing them gives the order: hurt, effect, bell and death clip, point.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].hurt);
    EXPECT_FALSE(seen[0].bell);
    EXPECT_FALSE(seen[0].death);
    EXPECT_TRUE(seen[1].bell);
    EXPECT_TRUE(seen[1].death);
}

TEST_F(Damage, TheDeathClipIsHeardInFullAfterTheEnemyIsGone) {
    EnemyAI& ai = spawn(kSniper, {10.f, 0.95f});
    const AudioSource& own = *ai.object().get<AudioSource>();
    // Clip and volume are copied now, because the enemy's own AudioSource goes with it.
    const ClipRef clip = own.clip();
    ASSERT_TRUE(clip);
    ASSERT_GT(clip->length(), 0.25f) << "longer than the enemy's last tenth of a second";
    const float volume = own.volume();
    const std::uint64_t id = ai.object().id();
    ai.Hit(10.f);
    frames(10);
    ASSERT_EQ(scene().find_by_id(id), nullptr);
    Object* sound = scene().find("EnemyDeathSound");
    ASSERT_NE(sound, nullptr);
    const AudioSource& heard = *sound->get<AudioSource>();
    EXPECT_EQ(heard.clip(), clip);
    EXPECT_FLOAT_EQ(heard.volume(), volume);
    EXPECT_TRUE(heard.is_playing());
    // Ten frames make 0.2 s since the hit; the clip must have run on without a restart when the
    // enemy went at about 0.1 s.
    EXPECT_NEAR(heard.time(), 0.2f, 0.03f);
    // The cast drops a part step, and the two extra frames make up for it. With 0.2 s already
    // played, this runs safely past the end.
    frames(static_cast<int>(clip->length() / kStep) + 2);
    EXPECT_EQ(scene().find("EnemyDeathSound"), nullptr) << "gone when the clip is over";
}

TEST_F(Damage, TheDeathClipFollowsTheRecordsSoundSwitch) {
    record().Sound = false;
    EnemyAI& ai = spawn(kWalker, {10.f, 0.8f});
    ai.Hit(10.f);
    EXPECT_EQ(scene().find("EnemyDeathSound"), nullptr);
    EXPECT_EQ(points().point, 1.f) << "the rest of the death happens";
}

// One line of the expected drop table: the draws that give the item, the name its counting
// template bears in counting_drops(), and the record's flag that unlocks it.
struct DropRow {
    std::vector<int> draws;
    const char* field;
    bool HighScore::*flag; // null: always
};

TEST_F(Damage, TheDropTableWithEveryFlagOffAndOn) {
    const DropRow rows[] = {
        {{23, 24}, "Ar", nullptr},
        {{25, 26}, "Pump", nullptr},
        {{27, 28}, "Sniper", nullptr},
        {{29, 40}, "ImpAr", &HighScore::ImpAR},
        {{30, 41}, "GatlingGun", &HighScore::GatlingGun},
        {{31, 32, 33}, "Heal", nullptr},
        {{34, 42}, "Bazooka", &HighScore::Bazooka},
        {{35, 43}, "Ak43", &HighScore::AK},
        {{36, 44}, "PumpShotgun", &HighScore::PumpShotgun},
        {{37, 45}, "Uzi", &HighScore::Uzi},
        {{38, 46}, "GrenadeLauncher", &HighScore::GrenadeLauncher},
        {{39, 47}, "Deagle", &HighScore::Deagle},
    };
    EnemyAI& ai = spawn(kWalker, {10.f, 0.8f});
    HighScore& r = record();
    // The same enemy serves both passes, so drop_for must look at the record's flags on every call
    // and not keep those from its spawn.
    for (bool on : {false, true}) {
        for (const DropRow& row : rows)
            if (row.flag)
                r.*row.flag = on;
        int dropping = 0;
        for (int draw = 0; draw < 56; ++draw) {
            SCOPED_TRACE(std::to_string(draw) + (on ? " unlocked" : " locked"));
            // Stays null for a draw that is in no row, or whose row is still locked; such a draw
            // must drop nothing.
            const char* expected = nullptr;
            for (const DropRow& row : rows)
                for (int d : row.draws)
                    if (d == draw && (!row.flag || on))
                        expected = row.field;
            const Template* t = ai.drop_for(draw);
            if (!expected) {
                EXPECT_TRUE(t == nullptr) << (t ? t->name : "");
                continue;
            }
            ++dropping;
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->name, expected);
        }
        // The rows without a flag hold 2 + 2 + 2 + 3 = 9 draws. The eight flagged rows add two
        // each, 16 more, which makes 25.
        EXPECT_EQ(dropping, on ? 25 : 9);
    }
    // The draws run from 0 to 55, so these are the nearest values outside on either side.
    EXPECT_EQ(ai.drop_for(-1), nullptr);
    EXPECT_EQ(ai.drop_for(56), nullptr);
}

TEST_F(Damage, KillsDropAtTheDropPoint) {
    HighScore& r = record();
    // With everything unlocked 25 of the 56 draws drop something, so three drops are soon reached;
    // locked, it would be 9.
    r.ImpAR = r.GatlingGun = r.Bazooka = r.AK = r.PumpShotgun = r.Uzi = r.GrenadeLauncher = r.Deagle = true;
    int kills = 0;
    std::vector<glm::vec2> drop_points;
    // A kill adds at most one drop, so the loop stops at exactly three, and the cap of 40 kills
    // keeps it from running on if nothing drops.
    for (; kills < 40 && drops() < 3; ++kills) {
        EnemyAI& ai = spawn(kWalker, {8.f + static_cast<float>(kills % 6) * 3.f, 0.8f});
        drop_points.push_back(glm::vec2(ai.AwardPoint->transform().position()));
        ai.Hit(10.f);
    }
    ASSERT_EQ(drops(), 3) << "25 draws in 56 drop something";
    for (const Copy& c : copies) {
        if (c.name == "ParticleDead" || c.name == "PointParticle")
            continue;
        bool at_a_drop_point = false;
        // A copy does not say which enemy it came from, so it is enough that it lies at one of the
        // saved points.
        for (glm::vec2 p : drop_points)
            at_a_drop_point =
                at_a_drop_point || (std::abs(p.x - c.at.x) < 1e-4f && std::abs(p.y - c.at.y) < 1e-4f);
        EXPECT_TRUE(at_a_drop_point) << c.name;
    }
    EXPECT_EQ(points().point, static_cast<float>(kills)) << "every kind is worth one point";
}

// An enemy and its gun hold the player by handle: from the removal of the player's object on, the
// gun aims and fires at it no more, the enemy walks toward it no more, and a hit finds no bullet
// damage to take.
TEST_F(Damage, AnEnemyAndItsGunLetGoOfThePlayerWhenItIsRemoved) {
    EnemyAI& ai = spawn(kSniper, {player_at.x + 10.f, 0.95f});
    auto* aim = ai.object().get_in_children<EnemyAutoAim>();
    ASSERT_NE(aim, nullptr);
    // The newest enemy bullet seen, frame by frame (a bullet may go the frame it is fired).
    std::uint64_t newest_bullet = 0;
    // Looks after every frame and keeps the greatest id, relying on later objects having greater
    // ids. A new shot therefore raises newest_bullet even if its bullet is soon gone.
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (EnemybulletExplosion* b : scene().find_objects_of_type<EnemybulletExplosion>())
                newest_bullet = std::max(newest_bullet, b->object().id());
        }
    };
    run(50);
    ASSERT_EQ(aim->player(), &player().object());
    ASSERT_GT(newest_bullet, 0u) << "it fires at the player in range";
    const float walked_from = ai.transform().position().x;
    run(10);
    // The player is on the left, so walking toward it makes x smaller.
    ASSERT_LT(ai.transform().position().x, walked_from) << "and walks toward it";

    scene().remove(player().object());
    EXPECT_EQ(aim->player(), nullptr) << "let go at once";
    // One frame goes by before the baselines are taken, so they are read after the first step
    // without the player.
    run(1);
    const std::uint64_t fired = newest_bullet;
    const float x = ai.transform().position().x;
    // Two seconds, twice the time in which it was seen to fire above, so silence is not just the
    // wait between shots.
    run(100);
    EXPECT_EQ(newest_bullet, fired) << "no shot at a player who is gone";
    EXPECT_NEAR(ai.transform().position().x, x, 0.01f) << "no walk toward it";
    const float health = ai.EnemyHealth;
    ai.Hit(1.f);
    EXPECT_EQ(ai.EnemyHealth, health);
}

// The spawner's empty-arena watch lists the live enemies from the roster: the same list as a find of
// every EnemyAI, however enemies come, die, sleep and go.
TEST_F(Damage, TheRosterListsWhatAFindOfEveryEnemyWouldList) {
    // Compares the two lists entry by entry, so the order has to agree as well as the members. A
    // failed ASSERT here leaves the lambda and not the whole test.
    auto same = [&] {
        const auto found = scene().find_objects_of_type<EnemyAI>();
        const auto listed = scene().service<EnemyRoster>().live();
        ASSERT_EQ(listed.size(), found.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(listed[i], found[i]);
    };
    std::vector<EnemyAI*> enemies;
    // i % 5 goes through all five kinds and then starts again with the first.
    for (int i = 0; i < 6; ++i)
        enemies.push_back(&spawn(i % 5, {4.f + static_cast<float>(i) * 4.f, 1.f}));
    same();
    enemies[1]->Hit(100.f); // dying: listed until it goes
    enemies[2]->object().set_active(false);
    scene().remove(enemies[3]->object());
    same();
    frames(10);
    same();
    // Six less the one that died, the one put to sleep and the one removed.
    EXPECT_EQ(scene().service<EnemyRoster>().live().size(), 3u);
    enemies[2]->object().set_active(true);
    // Waking must put the enemy back at the place where the find lists it, not simply at the end.
    same();
}

} // namespace
} // namespace sk::game::testing
