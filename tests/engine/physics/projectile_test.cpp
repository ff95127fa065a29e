// The projectile service on a real Box2D world: swept paths at any speed, gravity, impulses,
// pass-through, both sides hearing a hit, hits in path order (sensors first at one point, what a
// shot is made inside included), layers and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace sk {
namespace {

using test::count_of;
using test::PhysicsScene;
using test::Recorder;
using test::RemoveSelfOnEnter;

// A bullet that flies on through objects tagged "Player" and goes on anything else.
class PassThroughPlayer final : public Component {
  public:
    // A trigger shot keeps flying for as long as this hook leaves it alone, so the removal here is
    // the one thing that ends the flight. It runs inside the contact callback, while the step is
    // still under way.
    void on_trigger_enter(const Contact& c) override {
        if (!c.other->compare_tag("Player"))
            scene().remove(object());
    }
};

TEST(Projectiles, AShotAtAnySpeedMeetsATargetPointTwoUnitsThin) {
    // At 0.02 s a step these speeds cover 6, 12 and 40 units in one step, while the wall spans x
    // 4.9 to 5.1. The shot jumps from 0 to beyond the wall in its first step, so a test of end
    // positions alone would miss it; the swept path has to find it. Radius 0 checks a bare point
    // as well as a small circle.
    for (float speed : {300.f, 600.f, 2000.f})
        for (float radius : {0.f, 0.05f}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + ", radius " + std::to_string(radius));
            PhysicsScene p;
            p.weightless();
            Object& wall = p.box("wall", {5.f, 0.f}, {0.2f, 3.f}, BodyType::Static);
            Object& shot = p.projectile("shot", {0.f, 0.f}, {speed, 0.f}, ProjectileDef{.radius = radius});
            p.step(3);
            const Recorder& rw = *wall.get<Recorder>();
            const Recorder& rs = *shot.get<Recorder>();
            // Exactly one enter and one exit on both sides, although the shot crosses the whole
            // wall inside one step and is at no step's end in touch with it.
            EXPECT_EQ(rw.count("trigger enter shot"), 1);
            EXPECT_EQ(rs.count("trigger enter wall"), 1);
            EXPECT_EQ(rw.count("trigger exit shot"), 1);
            // The position checked next is three steps of travel, 18 units at speed 300. The
            // tolerance grows with the speed because float rounding does too.
            EXPECT_EQ(rs.count("trigger exit wall"), 1);
            // No cap on speed: three steps at full speed.
            EXPECT_NEAR(shot.get<Projectile>()->position().x, 3.f * 0.02f * speed, 1e-3f * speed);
            EXPECT_FLOAT_EQ(shot.transform().position().x, shot.get<Projectile>()->position().x)
                << "the object's transform follows";
        }
}

TEST(Projectiles, GravityBendsAGrenadeAsBox2DWouldAndItRestsWhereItLands) {
    PhysicsScene p;
    p.world().set_gravity({0.f, -10.f});
    // The floor is 1 unit high about y -5, so its top face is at y -4.5 and a grenade of radius
    // 0.1 comes to rest with its centre at -4.4.
    Object& floor = p.box("floor", {0.f, -5.f}, {100.f, 1.f}, BodyType::Static);
    const glm::vec2 v0{5.f, 5.f};
    Object& grenade =
        p.projectile("grenade", {0.f, 0.f}, v0,
                     ProjectileDef{.radius = 0.1f, .mass = 2.f, .gravity_scale = 1.5f, .trigger = false});
    const Projectile& proj = *grenade.get<Projectile>();
    // Semi-implicit Euler, as Box2D integrates a body: v += h g, then p += h v.
    const float h = 0.02f;
    // World gravity of -10 times the grenade's gravity_scale of 1.5.
    const glm::vec2 g{0.f, -15.f};
    // Half a second of flight, short enough that the grenade is still in the air: it ends near y
    // 0.55, falling at 2.5, so the closed formula holds with no contact to disturb it.
    const int n = 25;
    p.step(n);
    // Step k moves the grenade by h (v0 + k h g), and the sum of k from 1 to n is n(n + 1) / 2.
    // For n = 25 that is 325, which gives y = 2.5 - 1.95 = 0.55. Moving before adding gravity
    // would give a sum of 300 and y = 0.7, far outside the tolerance.
    const glm::vec2 expected = float(n) * h * v0 + h * h * g * float(n * (n + 1) / 2);
    EXPECT_NEAR(proj.position().x, expected.x, 1e-3f);
    EXPECT_NEAR(proj.position().y, expected.y, 1e-3f);
    EXPECT_NEAR(proj.velocity().y, v0.y + n * h * g.y, 1e-3f);

    // From y 0.55 the fall to the floor takes about 34 more steps, which leaves over 60 of these
    // 100 for the stay calls counted below.
    p.step(100);
    const Recorder& rg = *grenade.get<Recorder>();
    EXPECT_EQ(rg.count("collision enter floor"), 1);
    EXPECT_EQ(floor.get<Recorder>()->count("collision enter grenade"), 1);
    EXPECT_GT(rg.count("collision stay floor"), 10) << "it rests against the floor";
    EXPECT_EQ(rg.count("collision exit floor"), 0);
    EXPECT_NEAR(proj.position().y, -4.5f + 0.1f, 0.02f) << "on the floor's top, not in it";
    const glm::vec2 rest = proj.position();
    p.step(10);
    // Compared exactly, not within a tolerance: a grenade that sank a little and was pushed out
    // again, or slid on with what was left of its sideways speed of 5, would fail here.
    EXPECT_EQ(proj.position(), rest);
    // Gravity takes 0.3 off the speed in each step, so two steps lift it by 0.154 + 0.148, about
    // 0.3 units, well clear of the floor.
    grenade.get<Projectile>()->set_velocity({0.f, 8.f}); // thrown up again: it leaves the floor
    p.step(2);
    EXPECT_EQ(rg.count("collision exit floor"), 1) << proj.position().y << " " << proj.velocity().y;
}

TEST(Projectiles, AnImpulseChangesTheVelocityByImpulseOverMassAndDragSlowsIt) {
    PhysicsScene p;
    p.weightless();
    Object& o = p.projectile("o", {0.f, 0.f}, {0.f, 0.f}, ProjectileDef{.mass = 2.f, .drag = 1.f});
    Projectile& proj = *o.get<Projectile>();
    // The velocity changes at once, with no step needed: (4, 10) over a mass of 2 gives (2, 5).
    proj.add_impulse({4.f, 10.f});
    EXPECT_NEAR(proj.velocity().x, 2.f, 1e-6f);
    EXPECT_NEAR(proj.velocity().y, 5.f, 1e-6f);
    p.step();
    // Drag divides the velocity by 1 + h * drag, the form Box2D uses for linear damping. It can't
    // turn the velocity round however large the drag is. Here the factor is 1 / 1.02, about 0.98.
    const float slowed = 1.f / (1.f + 0.02f * 1.f);
    EXPECT_NEAR(proj.velocity().x, 2.f * slowed, 1e-6f);
    // The move uses the velocity after drag, 0.02 * 5 / 1.02 or about 0.098; moving first would
    // give 0.1 and fail.
    EXPECT_NEAR(proj.position().y, 0.02f * 5.f * slowed, 1e-6f);

    // Before it joins the world (inside a template) the impulse is kept for its first step.
    Object* made = nullptr;
    {
        Scene::Batch batch(p.scene());
        made = &p.scene().create("light");
        made->add<Projectile>(ProjectileDef{.mass = 0.5f, .gravity_scale = 0.f}).add_impulse({1.f, 0.f});
    }
    // Read once the batch has closed but before a step has run: 1 / 0.5 = 2, so the impulse given
    // early was not lost on joining.
    EXPECT_NEAR(made->get<Projectile>()->velocity().x, 2.f, 1e-6f);
}

TEST(Projectiles, APassThroughTagHearsOneEnterWhileItOverlapsThenTheNextTargetStopsIt) {
    PhysicsScene p;
    p.weightless();
    // A solid box from x 1 to 3. The bullet moves 20 * 0.02 = 0.4 units a step and so needs about
    // five steps to cross it, which is why at least three stays are expected below.
    Object& player = p.box("player", {2.f, 0.f}, {2.f, 2.f}, BodyType::Dynamic, false);
    player.set_tag("Player");
    Object& wall = p.box("wall", {6.f, 0.f}, {0.5f, 3.f}, BodyType::Static);
    Object& bullet = p.projectile<PassThroughPlayer>("bullet", {0.f, 0.f}, {20.f, 0.f}, ProjectileDef{});
    // The bullet and its Recorder are gone by the time of the checks, so its calls are gathered in
    // a vector that the test owns. The reference to the bullet must not be used after the steps
    // that remove it.
    std::vector<std::string> bullet_events;
    bullet.get<Recorder>()->keep = &bullet_events;
    p.step(30);
    const Recorder& rp = *player.get<Recorder>();
    EXPECT_EQ(rp.count("trigger enter bullet"), 1) << "no second enter while it crosses";
    EXPECT_GE(rp.count("trigger stay bullet"), 3);
    EXPECT_EQ(rp.count("trigger exit bullet"), 1);
    EXPECT_EQ(count_of(bullet_events, "trigger enter player"), 1);
    EXPECT_EQ(count_of(bullet_events, "trigger enter wall"), 1);
    EXPECT_EQ(wall.get<Recorder>()->count("trigger enter bullet"), 1);
    EXPECT_EQ(wall.get<Recorder>()->count("trigger exit bullet"), 1) << "when the bullet went";
    EXPECT_EQ(p.scene().find("bullet", true), nullptr);
    // Taking the object out of the scene must also take its entry out of the projectile service.
    EXPECT_EQ(p.world().projectiles().size(), 0u);
}

TEST(Projectiles, AHitReachesBothSidesAndTheBodyOfAChildHitBox) {
    PhysicsScene p;
    p.weightless();
    Object* enemy = nullptr;
    Object* hit_box = nullptr;
    {
        // The batch holds back joining the world until the block ends, so the body and the
        // collider of its child are both in place by then.
        Scene::Batch batch(p.scene());
        enemy = &p.scene().create("enemy");
        enemy->set_tag("Enemy");
        enemy->transform().set_position(glm::vec2(4.f, 0.f));
        enemy->add<Rigidbody>(RigidbodyDef{.gravity_scale = 0.f});
        enemy->add<Recorder>();
        // The child has a collider but no Rigidbody of its own; the shape belongs to the body of
        // its parent. This is why a hit is expected at three places: the shot, the hit box and the
        // enemy.
        hit_box = &p.scene().create("hitbox", enemy);
        hit_box->add<BoxCollider>(glm::vec2(1.f, 1.f), ColliderDef{.is_trigger = true});
        hit_box->add<Recorder>();
    }
    class SeesOther final : public Component {
      public:
        const Object* other = nullptr;
        const Component* self_collider = nullptr;
        glm::vec2 normal{0.f};
        // Copies out what the contact says, because the test looks at it after the step, when the
        // callback's argument can no longer be relied on.
        void on_trigger_enter(const Contact& c) override {
            other = c.other;
            self_collider = c.self_collider;
            normal = c.normal;
        }
    };
    Object& shot = p.projectile<SeesOther>("shot", {0.f, 0.f}, {100.f, 0.f}, ProjectileDef{.radius = 0.05f});
    shot.set_tag("Bullet");
    p.step(2);
    EXPECT_EQ(shot.get<Recorder>()->count("trigger enter hitbox"), 1);
    EXPECT_EQ(hit_box->get<Recorder>()->count("trigger enter shot"), 1);
    EXPECT_EQ(enemy->get<Recorder>()->count("trigger enter shot"), 1) << "the hit box's body object";
    const SeesOther& seen = *shot.get<SeesOther>();
    EXPECT_EQ(seen.other, hit_box);
    // The shot has no Collider, so its Projectile component stands in that place in the contact.
    EXPECT_EQ(seen.self_collider, shot.get<Projectile>());
    EXPECT_NEAR(seen.normal.x, 1.f, 1e-3f) << "from the shot towards what it hit";
}

TEST(Projectiles, AHitThatRemovesTheProjectileReachesOnlyTheFirstTargetOnItsPath) {
    // Two thin targets crossed in one step; made in either order, shot in either direction.
    for (bool far_first : {false, true})
        for (float dir : {1.f, -1.f}) {
            SCOPED_TRACE(std::string(far_first ? "far target made first" : "near target made first") +
                         (dir > 0.f ? ", shot right" : ", shot left"));
            PhysicsScene p;
            p.weightless();
            // Multiplying x by dir mirrors the scene, so that neither the order along the x axis
            // nor the order of making can pass for the order along the path.
            auto make = [&](const char* name, float x) -> Object& {
                return p.box(name, {dir * x, 0.f}, {0.2f, 2.f}, BodyType::Static);
            };
            Object* near_target = far_first ? nullptr : &make("near", 2.f);
            Object& far_target = make("far", 3.f);
            // With far_first the near target is made second, which swaps the order in which the
            // two shapes join the world.
            if (!near_target)
                near_target = &make("near", 2.f);
            Object& shot =
                p.projectile<RemoveSelfOnEnter>("shot", {0.f, 0.f}, {dir * 200.f, 0.f}, ProjectileDef{});
            std::vector<std::string> shot_events;
            shot.get<Recorder>()->keep = &shot_events;
            p.step(); // 4 units: both targets lie on this step's path
            EXPECT_EQ(near_target->get<Recorder>()->count("trigger enter shot"), 1);
            // Both targets are on the same swept path, so the service has to notice after the
            // first callback that the shot is going and drop the hits still ahead.
            EXPECT_EQ(far_target.get<Recorder>()->count("trigger enter shot"), 0);
            EXPECT_EQ(count_of(shot_events, "trigger enter near"), 1);
            EXPECT_EQ(count_of(shot_events, "trigger enter far"), 0);
            EXPECT_EQ(near_target->get<Recorder>()->count("trigger exit shot"), 1) << "the shot went";
            // More steps show that the dropped hit isn't delivered late, and that no exit comes
            // without an enter.
            p.step(3);
            EXPECT_EQ(far_target.get<Recorder>()->count("trigger enter shot"), 0);
            EXPECT_EQ(far_target.get<Recorder>()->count("trigger exit shot"), 0);
        }
}

TEST(Projectiles, EverySensorAShotStartsInHearsItBeforeASolidCanRemoveIt) {
    // A shot made inside a body and a hit box (as at a muzzle pushed into an enemy) removes itself
    // on its first contact, whichever Box2D's tree returns first: the hit box must hear it.
    struct Case {
        const char* what;
        glm::vec2 body, zone; // sizes, both about the origin
        float speed;
        bool trigger;
    };
    // With a step of 0.02 s, speeds 5, 40 and 200 move the shot 0.1, 0.8 and 4 units. In the
    // fourth case a shot going right ends its first step at x 0.85: outside the body, whose reach
    // with the shot's radius is 0.5 + 0.1, and still inside the hit box, which reaches 1.5. The
    // fifth case swaps the two sizes round.
    const Case cases[] = {
        {"leaves both in one step", {1.f, 1.f}, {1.2f, 1.2f}, 200.f, true},
        {"the same size, leaves both", {1.f, 1.f}, {1.f, 1.f}, 200.f, true},
        {"stays inside both", {1.f, 1.f}, {1.2f, 1.2f}, 5.f, true},
        {"leaves the body, stays in the hit box", {1.f, 1.f}, {3.f, 3.f}, 40.f, true},
        {"leaves the hit box, stays in the body", {3.f, 3.f}, {0.6f, 0.6f}, 40.f, true},
        {"a solid shot, leaves both", {1.f, 1.f}, {1.2f, 1.2f}, 200.f, false},
        {"a solid shot, stays inside both", {1.f, 1.f}, {1.2f, 1.2f}, 5.f, false},
    };
    for (const Case& c : cases)
        for (bool zone_first : {false, true})
            for (float dir : {1.f, -1.f}) {
                SCOPED_TRACE(std::string(c.what) +
                             (zone_first ? ", hit box made first" : ", body made first") +
                             (dir > 0.f ? ", shot right" : ", shot left"));
                PhysicsScene p;
                p.weightless();
                Object* zone =
                    zone_first ? &p.box("zone", {0.f, 0.f}, c.zone, BodyType::Dynamic, true) : nullptr;
                Object& body = p.box("body", {0.f, 0.f}, c.body, BodyType::Dynamic);
                if (!zone)
                    zone = &p.box("zone", {0.f, 0.f}, c.zone, BodyType::Dynamic, true);
                p.step(); // their started hooks
                Object& shot =
                    p.projectile<RemoveSelfOnEnter>("shot", {0.05f, 0.02f}, {dir * c.speed, 0.f},
                                                    ProjectileDef{.radius = 0.1f, .trigger = c.trigger});
                std::vector<std::string> shot_events;
                shot.get<Recorder>()->keep = &shot_events;
                p.step(3);
                EXPECT_EQ(zone->get<Recorder>()->count("trigger enter shot"), 1);
                // A trigger shot would be heard as a trigger enter and a solid one as a collision
                // enter, so the sum covers both kinds of case with one check.
                EXPECT_EQ(body.get<Recorder>()->count("trigger enter shot") +
                              body.get<Recorder>()->count("collision enter shot"),
                          0)
                    << "the shot went at the hit box";
                // An ASSERT, since the next line indexes the vector. Entry 0 is the shot's own
                // "started", so entry 1 is its first contact.
                ASSERT_GE(shot_events.size(), 2u);
                EXPECT_EQ(shot_events[1], "trigger enter zone");
            }
}

TEST(Projectiles, AtOneFaceASensorHearsAShotBeforeTheSolidBehindIt) {
    for (bool zone_first : {false, true}) {
        SCOPED_TRACE(zone_first ? "hit box made first" : "body made first");
        PhysicsScene p;
        p.weightless();
        // Both left faces at x = 2.
        Object* zone = zone_first ? &p.box("zone", {2.5f, 0.f}, {1.f, 1.f}, BodyType::Static, true) : nullptr;
        // Distance along the path can't settle the order here, because both shapes are met at the
        // same point. If the solid went first the shot would remove itself there and the hit box
        // would hear nothing.
        Object& body = p.box("body", {3.f, 0.f}, {2.f, 1.f}, BodyType::Static);
        if (!zone)
            zone = &p.box("zone", {2.5f, 0.f}, {1.f, 1.f}, BodyType::Static, true);
        p.projectile<RemoveSelfOnEnter>("shot", {0.f, 0.f}, {200.f, 0.f}, ProjectileDef{});
        p.step(2);
        EXPECT_EQ(zone->get<Recorder>()->count("trigger enter shot"), 1);
        EXPECT_EQ(body.get<Recorder>()->count("trigger enter shot"), 0);
    }
}

TEST(Projectiles, LayersDecideWhatAProjectileMeetsAndProjectilesNeverMeetEachOther) {
    constexpr int kGround = 8, kPlayerShots = 11, kEnemyShots = 12;
    PhysicsScene p;
    p.weightless();
    p.world().set_layers_collide(kPlayerShots, kEnemyShots, false);
    // The mask works by pair: the ground still meets the player's shots, and only its pairing with
    // the enemy's shots is switched off.
    p.world().set_layers_collide(kEnemyShots, kGround, false);
    Object& ground = p.box("ground", {3.f, 0.f}, {0.5f, 4.f}, BodyType::Static, false, kGround);
    Object& mine = p.projectile("mine", {0.f, 0.f}, {50.f, 0.f}, ProjectileDef{.radius = 0.1f}, kPlayerShots);
    Object& theirs =
        p.projectile("theirs", {6.f, 0.f}, {-50.f, 0.f}, ProjectileDef{.radius = 0.1f}, kEnemyShots);
    // Each shot moves 1 unit a step, so they pass one another around x 3, and after ten steps
    // "theirs" is near x -4, beyond the ground.
    p.step(10);
    EXPECT_EQ(mine.get<Recorder>()->count("trigger enter ground"), 1);
    EXPECT_EQ(theirs.get<Recorder>()->count("trigger enter ground"), 0) << "masked out";
    EXPECT_EQ(ground.get<Recorder>()->count("trigger enter theirs"), 0);
    EXPECT_EQ(mine.get<Recorder>()->count("trigger enter theirs"), 0);
    EXPECT_EQ(theirs.get<Recorder>()->count("trigger enter mine"), 0);
    EXPECT_LT(theirs.get<Projectile>()->position().x, -2.f) << "flew through the ground";
}

TEST(Projectiles, ASolidProjectileStopsAtTheFirstSolidShapeAndCrossesSensors) {
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {2.f, 0.f}, {0.2f, 2.f}, BodyType::Static, true);
    Object& wall = p.box("wall", {5.f, 0.f}, {1.f, 4.f}, BodyType::Static);
    // The ball covers 6 units in a step, so the sensor at x 1.9 to 2.1 and the wall's face at 4.5
    // both lie on its first path. The sensor must be reported on the way without shortening the
    // move.
    Object& ball =
        p.projectile("ball", {0.f, 0.f}, {300.f, 0.f}, ProjectileDef{.radius = 0.25f, .trigger = false});
    p.step(3);
    const Recorder& rb = *ball.get<Recorder>();
    EXPECT_EQ(rb.count("trigger enter zone"), 1);
    EXPECT_EQ(zone.get<Recorder>()->count("trigger enter ball"), 1);
    EXPECT_EQ(rb.count("collision enter wall"), 1);
    EXPECT_EQ(wall.get<Recorder>()->count("collision enter ball"), 1);
    EXPECT_NEAR(ball.get<Projectile>()->position().x, 4.5f - 0.25f, 0.02f) << "against the wall's face";
    // Exactly zero: what was left of the step's motion and the speed itself are both dropped at
    // the wall.
    EXPECT_EQ(ball.get<Projectile>()->velocity(), glm::vec2(0.f));
}

TEST(Projectiles, RemovingOneLeavesTheOthersFlyingTheirOwnWay) {
    PhysicsScene p;
    p.weightless();
    // Different speeds and rows make a mix-up visible: if the data of one projectile were taken
    // for another's after the removal, a position below would be wrong.
    Object& a = p.projectile("a", {0.f, 0.f}, {1.f, 0.f}, ProjectileDef{});
    Object& b = p.projectile("b", {0.f, 1.f}, {2.f, 0.f}, ProjectileDef{});
    Object& c = p.projectile("c", {0.f, 2.f}, {3.f, 0.f}, ProjectileDef{});
    p.step();
    ASSERT_EQ(p.world().projectiles().size(), 3u);
    p.scene().remove(a);
    p.step();
    EXPECT_EQ(p.world().projectiles().size(), 2u);
    p.step(8);
    // Ten steps in all, 1 + 1 + 8, so b has gone 0.4 units and c 0.6; the removal cost neither of
    // them a step.
    EXPECT_NEAR(b.get<Projectile>()->position().x, 10 * 0.02f * 2.f, 1e-4f);
    EXPECT_NEAR(c.get<Projectile>()->position().x, 10 * 0.02f * 3.f, 1e-4f);
    EXPECT_NEAR(c.transform().position().y, 2.f, 1e-6f);
    // Moving the object by hand moves the projectile there, with no path swept.
    c.transform().set_position(glm::vec2(-5.f, 0.f));
    // Read with no step in between, so the new place has to reach the projectile at once.
    EXPECT_EQ(c.get<Projectile>()->position(), glm::vec2(-5.f, 0.f));
}

TEST(Projectiles, AProjectileMadeDuringAStepWaitsForItsStartedHook) {
    PhysicsScene p;
    p.weightless();
    Object& target = p.box("target", {1.f, 0.f}, {0.2f, 2.f}, BodyType::Static);
    class FireOnFirstStep final : public Component {
      public:
        PhysicsScene* test_scene = nullptr;
        Object* shot = nullptr;
        void on_fixed_update() override {
            // The check makes one shot in all; without it the gun would make another in each later
            // step.
            if (!shot)
                shot = &test_scene->projectile("shot", {0.f, 0.f}, {100.f, 0.f}, ProjectileDef{});
        }
    };
    Object& gun = p.scene().create("gun");
    gun.add<FireOnFirstStep>().test_scene = &p;
    p.step();
    Object* shot = gun.get<FireOnFirstStep>()->shot;
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->get<Projectile>()->position(), glm::vec2(0.f)) << "not moved in the step it was made";
    // The shot now sweeps 2 units, past the target at x 0.9 to 1.1. Its started hook must come
    // before that contact, so a component can set itself up before it hears a hit.
    p.step();
    EXPECT_EQ(shot->get<Recorder>()->events.at(0), "started");
    EXPECT_EQ(shot->get<Recorder>()->count("trigger enter target"), 1);
    EXPECT_EQ(target.get<Recorder>()->count("trigger enter shot"), 1);
}

} // namespace
} // namespace sk
