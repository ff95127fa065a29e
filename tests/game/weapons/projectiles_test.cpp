// The player's projectiles on real Box2D shapes: the bullet's end on each kind of object, its
// lifetime, trail and picture, the sweep at the catalogue's highest force; the explosive round's blast
// (push, damage, the player's own blasts, sound switch, once only), its lifetime, and effects.
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/contact.h"
#include "engine/render/trail_renderer.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/weapons/ExplosiveBullet.h"
#include "game/weapons/ParticleExplosion.h"
#include "tests/game/weapons/weapon_scene.h"

namespace sk::game {
namespace {

using testing::WeaponScene;

// Counts the player bullets that enter this object's trigger.
class BulletCounter final : public Component {
  public:
    // Counts entries, not time spent inside, so a bullet reported twice by the same box would show
    // as one too many.
    int enters = 0;
    void on_trigger_enter(const Contact& c) override {
        if (c.other->compare_tag(kBulletTag))
            ++enters;
    }
};

// Puts bullets and rounds into the scene straight from their templates, so a test picks place and
// speed without going through the gun. Shots remove themselves, so tests take the id before
// running frames and ask exists() afterwards.
class PlayerShots : public WeaponScene {
  protected:
    /// A bullet from the template, flying at `velocity` from `at`.
    Object& bullet_at(glm::vec2 at, glm::vec2 velocity) {
        Object& b = scene().instantiate(normal_bullet(), at);
        b.get<Projectile>()->set_velocity(velocity);
        return b;
    }
    /// An explosive round standing still at `at` (it falls from there).
    Object& round_at(glm::vec2 at) { return scene().instantiate(explosive_round(), at); }
    bool exists(std::uint64_t id) { return scene().find_by_id(id) != nullptr; }
    std::size_t effects() { return scene().find_objects_of_type<ParticleExplosion>().size(); }
};

TEST_F(PlayerShots, ABulletEndsOnAnythingButPlayerBulletPickupAndHealPoint) {
    struct Case {
        std::string_view tag;
        bool trigger;
        bool ends;
    };
    // The enemy tag is listed both as a trigger and as a solid box, because a bullet has to end on
    // either. The last four are the ones it must fly through.
    const Case cases[] = {
        {kEnemyTag, true, true},   {kEnemyTag, false, true},      {kEnemyBulletTag, true, true},
        {kSourceTag, false, true}, {kGroundTag, false, true},     {kPlatformTag, false, true},
        {"Untagged", false, true}, {kDeadBarrierTag, true, true}, {kPlayerTag, false, false},
        {kBulletTag, true, false}, {kAwardTag, true, false},      {kHealPointTag, true, false}};
    start();
    // Lanes are 4 apart and the targets 2 high, which leaves a gap of 2 between neighbours, so no
    // bullet meets another case's target.
    float y = 20.f;
    for (const Case& c : cases) {
        // Each case in a lane of its own, high above the floor.
        Object& target = add_target(scene(), c.tag, {10.f, y, 0.f}, {1.f, 2.f});
        if (c.trigger)
            target.get<BoxCollider>()->set_trigger(true);
        Object& b = bullet_at({0.f, y}, {100.f, 0.f});
        const std::uint64_t id = b.id();
        // 100 units a second for 8 steps of 0.02 s is 16 units, while the target covers x from 9.5
        // to 10.5.
        frames(8); // 16 units: past the target
        SCOPED_TRACE(std::string(c.tag) + (c.trigger ? " (trigger)" : " (solid)"));
        EXPECT_EQ(exists(id), !c.ends);
        // The bullet may be read only if it still exists; after a wrong removal the reference
        // would dangle.
        if (!c.ends && exists(id)) {
            EXPECT_GT(b.transform().position().x, 12.f) << "flew on through";
        }
        y += 4.f;
    }
}

// The picture is turned again only when its turn would change: a new heading, the shot itself
// turned or mirrored, or the picture turned by someone else; each frame it points along the flight.
TEST_F(PlayerShots, ABulletsPicturePointsAlongItsFlightWhateverChangedSinceTheLastFrame) {
    struct Case {
        const char* what;
        std::function<void(Object& shot, Object& look)> change;
        glm::vec2 heading; // after the change
    };
    const Case cases[] = {
        {"nothing", [](Object&, Object&) {}, {100.f, 100.f}},
        {"a new heading",
         [](Object& shot, Object&) {
             shot.get<Projectile>()->set_velocity({0.f, 100.f});
         },
         {0.f, 100.f}},
        {"the shot turned",
         [](Object& shot, Object&) { shot.transform().set_rotation(30.f); },
         {100.f, 100.f}},
        {"the shot mirrored",
         [](Object& shot, Object&) {
             shot.transform().set_local_scale({-1.f, 1.f, 1.f});
         },
         {100.f, 100.f}},
        {"the picture turned",
         [](Object&, Object& look) { look.transform().set_rotation(-60.f); },
         {100.f, 100.f}},
    };
    start();
    float y = 20.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& b = bullet_at({0.f, y}, {100.f, 100.f});
        // The picture is the bullet's first child and is turned separately from the bullet.
        Object& look = *b.transform().children().at(0);
        frames(2);
        // Equal x and y speeds give 45 degrees. Checking this first shows that the picture was in
        // line before the change.
        EXPECT_NEAR(look.transform().rotation(), 45.f, 1e-3f);
        c.change(b, look);
        // One frame only: the picture has to be right again in the very next frame.
        frames(1);
        // Radians to degrees. A heading of (0, 100) gives 90; the other cases keep (100, 100) and
        // so expect 45, even with the shot itself turned to 30.
        const float want = std::atan2(c.heading.y, c.heading.x) * 57.29578f;
        EXPECT_NEAR(look.transform().rotation(), want, 1e-3f);
        y += 10.f;
    }
}

TEST_F(PlayerShots, ABulletThatTouchesNothingGoesAfterThirtySeconds) {
    start();
    Object& b = bullet_at({0.f, 40.f}, {0.f, 1.f});
    const std::uint64_t id = b.id();
    EXPECT_FALSE(b.get<TrailRenderer>()->enabled()) << "the trail waits 0.01 s";
    frames(1);
    // One frame lasts 0.02 s, already longer than the trail's wait.
    EXPECT_TRUE(b.get<TrailRenderer>()->enabled());
    frames(1490); // 29.8 s
    EXPECT_TRUE(exists(id));
    // 1506 frames in all, 30.12 s.
    frames(15);
    EXPECT_FALSE(exists(id));
}

TEST_F(PlayerShots, BulletsNeverPassAThinHitBoxAtTheHighestForce) {
    Object* box = nullptr;
    extra = [&](Scene& s) {
        box = &add_target(s, kEnemyTag, beside(8.f, 0.5f), {0.1f, 3.f}, kEnemyLayer);
        // Set as a plain field because extra runs before the created hooks; the test above changes
        // a live box and goes through set_trigger() instead.
        box->get<BoxCollider>()->is_trigger = true;
        box->add<BulletCounter>();
    };
    start();
    settle();
    shooting().ChangeGun("sniper"); // force 80, the most any gun has
    // The force acts as an impulse, so speed is force over mass: about 114 units a second, or
    // nearly 2.3 a step.
    const float speed = shooting().bullet_force() / kBulletMass;
    const float per_step = speed * 0.02f;
    ASSERT_GT(per_step, 2.f) << "each step jumps far past the 0.1 wide box";
    int shots = 0;
    // Shifts the box by a seventh of a step each time, about 0.33, so that it lies at a different
    // place between two of the bullet's step ends. A check made only at the step ends would miss
    // it at most of these offsets.
    for (float offset = 0.f; offset < per_step; offset += per_step / 7.f) {
        box->transform().set_position(beside2(6.f + offset, 0.5f));
        // Fire pressed before the gun is ready again would give no bullet, and the count below
        // would fail.
        while (!shooting().AllowShooting)
            frames(1);
        std::size_t before = projectiles().size();
        input().set_axis("Vertical", 1.f);
        frames(1);
        input().set_axis("Vertical", 0.f);
        ASSERT_EQ(projectiles().size(), before + 1);
        // The list is in creation order, so the last entry is the bullet just fired.
        const std::uint64_t id = projectiles().back()->object().id();
        // Five steps carry a bullet more than 11 units, past the box even at its farthest, about
        // 8.3 from the player.
        frames(5);
        ++shots;
        EXPECT_FALSE(exists(id)) << "ended at the box " << offset;
        // The same box serves for all offsets, so its count is compared with the running number of
        // shots.
        EXPECT_EQ(box->get<BulletCounter>()->enters, shots) << "entered once at " << offset;
    }
}

// Adds bodies that float in place, so that a change in their velocity can be put down to a blast.
// The helpers take the scene as a parameter because they are called from extra, while start() is
// still building the arena.
class PlayerBlasts : public PlayerShots {
  protected:
    /// A floating dynamic body with a box, without gravity so that only pushes move it.
    static Object& body_at(Scene& s, const std::string& name, glm::vec2 at, float mass = 2.f) {
        Object& o = s.create(name);
        o.transform().set_position(at);
        o.add<Rigidbody>(RigidbodyDef{.mass = mass, .gravity_scale = 0.f, .fixed_rotation = true});
        o.add<BoxCollider>(glm::vec2(0.4f, 0.4f));
        return o;
    }
    static EnemyAI& enemy_at(Scene& s, glm::vec2 at, float health) {
        Object& o = body_at(s, "Enemy", at);
        o.set_tag(kEnemyTag);
        o.set_layer(kEnemyLayer);
        auto& ai = o.add<EnemyAI>();
        // Only the maximum is set; the current health is filled from it when the enemy starts. A
        // test that wants another current health has to set it after the first frame.
        ai.EnemyMaxHealth = health;
        return ai;
    }
};

TEST_F(PlayerBlasts, PushesEveryBodyInReachAwayAndHitsEnemiesStillAlive) {
    Object *right = nullptr, *left = nullptr, *level = nullptr, *beyond = nullptr;
    EnemyAI *alive = nullptr, *dead = nullptr;
    const glm::vec2 c{-20.f, 10.f};
    extra = [&](Scene& s) {
        right = &body_at(s, "Right", c + glm::vec2(1.5f, 0.5f));
        left = &body_at(s, "Left", c + glm::vec2(-1.f, -1.f));
        level = &body_at(s, "Level", c + glm::vec2(0.f, 1.5f));
        beyond = &body_at(s, "Beyond", c + glm::vec2(2.9f, 0.f)); // its box's edge is 2.7 away
        add_target(s, "Untagged", {c.x - 2.f, c.y, 0.f});         // no body of its own: passed over
        alive = &enemy_at(s, c + glm::vec2(2.f, 0.f), 500.f);
        dead = &enemy_at(s, c + glm::vec2(-1.8f, 0.f), 500.f);
    };
    start();
    frames(1);
    // Set after the first frame, since the enemy's start would otherwise fill the health up again.
    dead->EnemyHealth = 0.f;
    struct Seen {
        Object* o;
        glm::vec2 v;
    };
    // Velocities just before the blast, so that any movement the enemies already have is
    // subtracted out.
    std::vector<Seen> before;
    for (Object* o : {right, left, level, beyond, &alive->object(), &dead->object()})
        before.push_back({o, o->get<Rigidbody>()->velocity()});

    Object& round = round_at(c);
    // Called directly with no frame after it, so nothing but the blast can change the velocities
    // that are compared below.
    round.get<ExplosiveBullet>()->Blast(2.5f);

    // Turns the change in velocity back into the impulse: at mass 2 a change of (15, 5) reads as
    // (30, 10). An object that was not recorded gives NaN, which fails every comparison with near.
    auto dv = [&](Object* o) {
        for (const Seen& s : before)
            if (s.o == o)
                return (o->get<Rigidbody>()->velocity() - s.v) * o->get<Rigidbody>()->body_mass();
        return glm::vec2(NAN);
    };
    auto near = [](glm::vec2 a, glm::vec2 b) { return glm::distance(a, b) < 1e-3f; };
    // The push has a fixed size and does not fade with distance. Its x sign follows the side the
    // body is on, and its y part is upward even for Left, which lies below the centre.
    EXPECT_PRED2(near, dv(right), glm::vec2(30.f, 10.f));
    EXPECT_PRED2(near, dv(left), glm::vec2(-30.f, 10.f));
    EXPECT_PRED2(near, dv(level), glm::vec2(0.f, 0.f)) << "level in x: not pushed";
    EXPECT_PRED2(near, dv(beyond), glm::vec2(0.f, 0.f));
    EXPECT_PRED2(near, dv(&alive->object()), glm::vec2(30.f, 10.f));
    EXPECT_PRED2(near, dv(&dead->object()), glm::vec2(-30.f, 10.f)) << "a dead enemy is still pushed";
    EXPECT_FLOAT_EQ(alive->EnemyHealth, 500.f - 34.f) << "Hit(1): the player's bullet damage once";
    EXPECT_FLOAT_EQ(dead->EnemyHealth, 0.f) << "not hit again";
    // The round is only marked so far, and as no frame has run it can still be read here.
    EXPECT_TRUE(round.marked_for_removal());
    EXPECT_EQ(effects(), 1u);
}

TEST_F(PlayerBlasts, ARoundLandingBesideThePlayerTakesFiftyAndPushesThemAway) {
    start();
    settle();
    const glm::vec2 p(player().transform().position());
    // The shield takes the whole fifty, so health is expected to stay as it was.
    const float shield = move().PlayerShield, health = move().Health;
    Object& round = round_at(p + glm::vec2(-1.8f, 0.1f)); // falls onto the floor beside the player
    const std::uint64_t id = round.id();
    int n = 0;
    // Ends with the frame in which the round blew up. The shake has to be read at that point, as
    // it fades out within a few frames.
    while (exists(id) && n++ < 50)
        frames(1);
    ASSERT_FALSE(exists(id)) << "blew up on the floor";
    EXPECT_FLOAT_EQ(move().PlayerShield, shield - 50.f);
    EXPECT_FLOAT_EQ(move().Health, health);
    EXPECT_GT(player().get<Rigidbody>()->velocity().x, 20.f) << "pushed away from the blast";
    EXPECT_TRUE(named_sound("HurtSound2").is_playing());
    EXPECT_TRUE(named_sound("ExplosionSound2").is_playing());
    EXPECT_FLOAT_EQ(noise().amplitude_gain(),
                    scene().find_object_of_type<CameraShake>()->ExplosionShakeAmplitude);
    EXPECT_EQ(effects(), 1u);
}

TEST_F(PlayerBlasts, OneBlastEvenWhenAFrameRunsTwoStepsOfContact) {
    start();
    settle();
    const glm::vec2 p(player().transform().position());
    const float shield = move().PlayerShield;
    Object& round = round_at(p + glm::vec2(1.5f, 0.3f));
    const std::uint64_t id = round.id();
    int n = 0;
    while (exists(id) && n++ < 50)
        frames(1, 0.04); // two physics steps a frame
    ASSERT_FALSE(exists(id));
    // Time for a second blast to show itself. Effects last five seconds, so another one would
    // still be counted after these 0.2 s.
    frames(5, 0.04);
    EXPECT_FLOAT_EQ(move().PlayerShield, shield - 50.f);
    EXPECT_EQ(effects(), 1u);
}

TEST_F(PlayerBlasts, WithSoundOffABlastIsSilentButStillShakes) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        // Builds a new arena for each setting, so no sound, shake or effect carries over from the
        // pass before.
        start();
        record().Sound = sound;
        EXPECT_FLOAT_EQ(noise().amplitude_gain(), 0.f);
        round_at({15.f, 40.f}).get<ExplosiveBullet>()->Blast(2.5f); // nothing in reach
        // The sound follows the switch, while the shake and the effect below are expected either
        // way.
        EXPECT_EQ(named_sound("ExplosionSound2").is_playing(), sound);
        EXPECT_GT(noise().amplitude_gain(), 0.f);
        EXPECT_EQ(effects(), 1u);
        frames(20);
        EXPECT_FLOAT_EQ(noise().amplitude_gain(), 0.f) << "the shake ends";
    }
}

TEST_F(PlayerBlasts, APlayerAtZeroHealthIsNoLongerHurtByBlasts) {
    start();
    settle();
    move().Health = 0.f;
    move().PlayerShield = 0.f;
    // One unit away, well within the reach of 2.5, so distance is not what spares the player. No
    // frame runs after the values are set, and the checks see just what Blast did.
    round_at(glm::vec2(player().transform().position()) + glm::vec2(1.f, 0.f))
        .get<ExplosiveBullet>()
        ->Blast(2.5f);
    EXPECT_FLOAT_EQ(move().Health, 0.f);
    EXPECT_FLOAT_EQ(move().PlayerShield, 0.f);
    EXPECT_FALSE(move().run_ended());
}

TEST_F(PlayerBlasts, ARoundThatMeetsNothingGoesAfterTenSecondsAndEffectsAfterFive) {
    start();
    Object& round = round_at({0.f, 60.f});
    // Without this the round would fall to the floor and blow up long before its ten seconds are
    // over.
    round.get<Projectile>()->set_gravity_scale(0.f);
    const std::uint64_t id = round.id();
    // The effect's own particles may end sooner; ParticleExplosion alone keeps to five seconds.
    const Template bare{"Effect", [](Object& o) { o.add<ParticleExplosion>(); }};
    // Made in the same moment as the round, so one running count of frames serves both lifetimes:
    // 4.9 and 5.1 s for the effect, 9.9 and 10.1 s for the round.
    const std::uint64_t effect_id = scene().instantiate(bare, {5.f, 60.f}).id();
    frames(245); // 4.9 s
    EXPECT_TRUE(exists(effect_id));
    frames(10);
    EXPECT_FALSE(exists(effect_id));
    frames(240); // 9.9 s
    EXPECT_TRUE(exists(id));
    frames(10);
    EXPECT_FALSE(exists(id));
}

} // namespace
} // namespace sk::game
