// The bomb carrier: it blows up on touching the player or the Source; the blast pushes and hurts
// whatever has a body within 1.25 units (enemies by twice the player's bullet damage, the player
// by three times the carrier's damage, the Source by once), shakes the camera, is heard unless the
// record's sound is off, leaves its effect and removes the carrier.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera_noise.h"
#include "game/enemies/Bomb.h"
#include "game/enemies/EnemyAI.h"
#include "tests/game/enemies/enemy_scene.h"

namespace sk::game::testing {
namespace {

// Runs a bomb carrier in the arena and checks what its blast does to the things around it. SetUp
// parks the player at x -30, and a test that needs someone in the blast moves them there. Carriers
// come from bomb(), which swaps in a counting effect, so made["ExplosionEffect"] is the number of
// blasts. Some tests let the carrier walk until it touches its target and wait for its id to
// vanish. Others call Explosion() directly and read health, velocity, shake and sound before
// another frame can change them.
class BombCarrier : public EnemyScene {
  protected:
    void SetUp() override {
        player_at = {-30.f, 0.5f};
        start();
    }
    EnemyAI& bomb(glm::vec2 at) {
        EnemyAI& ai = spawn(kBomb, at);
        ai.object().get<Bomb>()->ExplosionEffect = counting("ExplosionEffect");
        return ai;
    }
    AudioSource& blast_sound() {
        for (Sound& s : scene().find_object_of_type<AudioManager>()->sounds)
            if (s.name == "ExplosionSound2")
                return *s.source;
        // A reference has no way to say "not found", so a missing catalogue entry ends the test
        // with an exception.
        throw std::runtime_error("no blast sound");
    }
    CameraNoise& noise() { return *scene().find_object_of_type<CameraNoise>(); }
    float explosion_shake() { return scene().find_object_of_type<CameraShake>()->ExplosionShakeAmplitude; }
};

TEST_F(BombCarrier, TouchingThePlayerBlowsUpWithThreeTimesItsDamage) {
    player().object().transform().set_position(glm::vec2(20.f, 0.5f));
    EnemyAI& b = bomb({14.f, 0.75f});
    ASSERT_FLOAT_EQ(b.EnemyBulletDamage, 20.f);
    // The id is taken while the carrier exists: the blast removes the object, and b must not be
    // used after that.
    const std::uint64_t id = b.object().id();
    int n = 0;
    // At 0.02 s a frame this waits up to 6 s. On a timeout the last n++ leaves n at 301, so the
    // check below fails.
    while (scene().find_by_id(id) && n++ < 300)
        frames(1);
    ASSERT_LT(n, 300) << "the carrier reached the player";
    // The shield takes the whole blast, 200 - 60 = 140, which is why health stays at 300.
    EXPECT_FLOAT_EQ(player().PlayerShield, 200.f - 3.f * 20.f);
    EXPECT_FLOAT_EQ(player().Health, 300.f);
    EXPECT_EQ(made["ExplosionEffect"], 1);
    EXPECT_TRUE(blast_sound().is_playing());
}

TEST_F(BombCarrier, TouchingTheSourceTakesTheCarriersDamageOffIt) {
    source().object().transform().set_position(glm::vec2(0.f, 1.6f));
    player().object().transform().set_position(glm::vec2(20.f, 0.5f));
    // A known starting value: one times the carrier's 20 damage leaves 480.
    source().ObjectHealth = 500.f;
    EnemyAI& b = bomb({-6.f, 0.75f});
    const std::uint64_t id = b.object().id();
    int n = 0;
    while (scene().find_by_id(id) && n++ < 300)
        frames(1);
    ASSERT_LT(n, 300) << "the carrier stopped beside the Source, touching it";
    EXPECT_FLOAT_EQ(source().ObjectHealth, 480.f);
    EXPECT_FLOAT_EQ(player().PlayerShield, 200.f) << "the player is out of reach";
}

TEST_F(BombCarrier, TheBlastPushesAwayAndHitsEveryEnemyWithABodyInReach) {
    EnemyAI& b = bomb({12.f, 0.75f});
    EnemyAI& right = spawn(kWalker, {13.f, 0.75f});
    EnemyAI& left = spawn(kSniper, {11.f, 0.75f});
    // At the bomb's own x there is no left or right to be pushed to, while the walker at 15 is 3
    // units off, out of reach.
    EnemyAI& level = spawn(kHeavy, {12.f, 0.75f});
    EnemyAI& far = spawn(kWalker, {15.f, 0.75f});
    const std::uint64_t bomb_id = b.object().id();
    // Called without a frame in between, so the velocities read below come from the blast alone,
    // before gravity or walking adds to them.
    b.object().get<Bomb>()->Explosion();

    // Velocity times mass gives back the impulse, so the same 30 across and 10 up hold for kinds
    // of different mass.
    EXPECT_NEAR(right.body()->velocity().x * right.body()->body_mass(), 30.f, 1e-3f);
    EXPECT_NEAR(right.body()->velocity().y * right.body()->body_mass(), 10.f, 1e-3f);
    EXPECT_NEAR(left.body()->velocity().x * left.body()->body_mass(), -30.f, 1e-3f);
    EXPECT_NEAR(left.body()->velocity().y * left.body()->body_mass(), 10.f, 1e-3f);
    EXPECT_FLOAT_EQ(level.body()->velocity().x, 0.f) << "level with the bomb: hit, not pushed";
    EXPECT_FLOAT_EQ(level.body()->velocity().y, 0.f);
    // Twice the player's 34, once per enemy: the hit boxes have no body of their own.
    EXPECT_FLOAT_EQ(right.EnemyHealth, 100.f - 68.f);
    // 80 - 68 = 12. A second count through the hit box would take it to -56.
    EXPECT_FLOAT_EQ(left.EnemyHealth, 80.f - 68.f);
    EXPECT_FLOAT_EQ(level.EnemyHealth, 320.f - 68.f);
    EXPECT_FLOAT_EQ(far.EnemyHealth, 100.f);
    EXPECT_FLOAT_EQ(far.body()->velocity().x, 0.f);
    // b can still be read here because the object goes during the next frame.
    EXPECT_LE(b.EnemyHealth, 0.f) << "the carrier is in its own blast";
    EXPECT_FLOAT_EQ(noise().amplitude_gain(), explosion_shake());
    EXPECT_EQ(made["ExplosionEffect"], 1);
    frames(1);
    EXPECT_EQ(scene().find_by_id(bomb_id), nullptr);
}

TEST_F(BombCarrier, TheBlastPassesOverCollidersWithoutABody) {
    // It stands half a unit from the bomb and carries both a SourceHealth and an EnemyAI, so
    // damage of either kind would show.
    Object& still = scene().create("NoBody");
    SourceHealth* health = nullptr;
    EnemyAI* ai = nullptr;
    {
        Scene::Batch batch(scene()); // the scene data goes in before the created hooks
        still.transform().set_position(glm::vec2(12.5f, 0.75f));
        still.add<BoxCollider>(glm::vec2(0.5f, 0.5f));
        health = &still.add<SourceHealth>();
        health->SaveScript = &record();
        ai = &still.add<EnemyAI>();
        ai->EnemyMaxHealth = 50.f;
    }
    const float before = health->ObjectHealth;
    EnemyAI& b = bomb({12.f, 0.75f});
    b.object().get<Bomb>()->Explosion();
    EXPECT_FLOAT_EQ(health->ObjectHealth, before);
    EXPECT_FLOAT_EQ(ai->EnemyHealth, 50.f);
}

TEST_F(BombCarrier, TheBlastSkipsAPlayerOrSourceAtZeroAndHurtsThemAboveIt) {
    player().object().transform().set_position(glm::vec2(1.f, 0.5f));
    source().object().transform().set_position(glm::vec2(-1.5f, 1.6f));
    // With the shield empty as well, nothing else could absorb a hit, so any damage would show in
    // Health.
    player().PlayerShield = 0.f;
    player().Health = 0.f;
    source().ObjectHealth = 100.f;
    EnemyAI& b = bomb({0.f, 0.75f});
    b.object().get<Bomb>()->Explosion();
    EXPECT_FLOAT_EQ(player().Health, 0.f) << "health 0 is alive, and the blast tests for above 0";
    // The Source's centre is about 1.72 units from the bomb, beyond the 1.25 reach. It is hurt
    // because its body extends into the blast: 100 - 20 = 80.
    EXPECT_FLOAT_EQ(source().ObjectHealth, 80.f);
}

TEST_F(BombCarrier, WithSoundOffTheBlastIsSilentButStillShakesAndShows) {
    record().Sound = false;
    EnemyAI& b = bomb({12.f, 0.75f});
    b.object().get<Bomb>()->Explosion();
    EXPECT_FALSE(blast_sound().is_playing());
    EXPECT_FLOAT_EQ(noise().amplitude_gain(), explosion_shake());
    EXPECT_EQ(made["ExplosionEffect"], 1);
}

TEST_F(BombCarrier, ACarrierShotDeadDoesNotExplode) {
    player().object().transform().set_position(glm::vec2(22.f, 0.5f));
    EnemyAI& b = bomb({12.f, 0.75f});
    b.Hit(1.f);
    b.Hit(1.f);
    ASSERT_LE(b.EnemyHealth, 0.f);
    // This is 0.6 s, well past the 0.1 s a dead enemy remains, so a late blast would be counted
    // too.
    frames(30);
    EXPECT_EQ(made["ExplosionEffect"], 0);
    EXPECT_EQ(made["ParticleDead"], 1);
    EXPECT_EQ(points().point, 1.f);
    EXPECT_FLOAT_EQ(player().PlayerShield, 200.f);
}

} // namespace
} // namespace sk::game::testing
