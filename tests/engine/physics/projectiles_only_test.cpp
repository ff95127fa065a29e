// Colliders kept out of Box2D (ColliderDef::projectiles_only) on a real world: they ride their
// body, projectiles and the queries meet them where the body is now, Box2D's bodies never do.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "tests/engine/physics/physics_scene.h"

namespace sk {
namespace {

using test::PhysicsScene;
using test::Recorder;
using test::RemoveSelfOnEnter;

// Counts by walking Box2D's linked list, which ends in null. The object must have a Rigidbody
// whose body already exists.
int fixtures_of(const Object& o) {
    int n = 0;
    for (const b2Fixture* f = o.get<Rigidbody>()->body()->GetFixtureList(); f; f = f->GetNext())
        ++n;
    return n;
}

/// A moving body with a solid box and, on a child, a larger zone kept out of Box2D.
struct Carrier {
    Object* body;
    Object* zone;
};
// The zone reaches 1 unit from the centre and the solid box 0.5, so the band between them belongs
// to the zone alone; the tests aim there. The batch opens after the body is made and closes on
// return, so the zone joins complete with its collider and Recorder. The scene owns both objects.
Carrier carrier(PhysicsScene& p, glm::vec2 at, glm::vec2 velocity) {
    Object& body = p.box("body", at, {1.f, 1.f}, BodyType::Dynamic);
    body.get<Rigidbody>()->set_velocity(velocity);
    Scene::Batch batch(p.scene());
    Object& zone = p.scene().create("zone", &body);
    zone.add<BoxCollider>(glm::vec2{2.f, 2.f}, ColliderDef{.is_trigger = true, .projectiles_only = true});
    zone.add<Recorder>();
    return {&body, &zone};
}

TEST(ProjectilesOnlyColliders, AShotMeetsOneWhereItsBodyHasGoneAndBox2DHoldsNoShapeOfIt) {
    PhysicsScene p;
    p.weightless();
    Carrier c = carrier(p, {5.f, 0.f}, {0.f, 10.f});
    // A shot far off that asks about the zone every step while the body climbs.
    p.projectile("far", {0.f, -10.f}, {-1.f, 0.f}, ProjectileDef{});
    p.step();
    EXPECT_EQ(fixtures_of(*c.body), 1) << "only the solid box is a fixture";
    EXPECT_EQ(c.zone->get<Collider>()->fixture(), nullptr);
    // Ten steps at 0.2 units each bring the body to y 2, so the zone now covers y 1 to 3.
    p.step(9); // the body is at y 2 now: the shot's line missed the zone where it started
    c.body->get<Rigidbody>()->set_velocity({0.f, 0.f});
    const float y = c.body->transform().position().y;
    ASSERT_NEAR(y, 2.f, 0.05f);
    // At 0.6 above the centre, a radius of 0.05 clears the solid box at 0.5 and is still inside
    // the zone. The low shot flies at y 0, which the zone covered at the start: a position kept
    // from then would give it a false hit.
    Object& high = p.projectile("high", {0.f, y + 0.6f}, {100.f, 0.f}, ProjectileDef{.radius = 0.05f});
    Object& low = p.projectile("low", {0.f, 0.f}, {100.f, 0.f}, ProjectileDef{.radius = 0.05f});
    // At 2 units a step the shots end at x 8, past the zone's far side at 6, so the exit has been
    // heard too.
    p.step(4);
    const Recorder& zone = *c.zone->get<Recorder>();
    EXPECT_EQ(zone.count("trigger enter high"), 1) << "above the solid box, inside the zone";
    EXPECT_EQ(high.get<Recorder>()->count("trigger enter zone"), 1);
    EXPECT_EQ(high.get<Recorder>()->count("trigger enter body"), 0);
    EXPECT_EQ(zone.count("trigger enter low"), 0) << "where the zone was, not where it is";
    EXPECT_EQ(low.get<Recorder>()->events.size(), 1u) << "started, and nothing met";
    EXPECT_EQ(zone.count("trigger exit high"), 1);
}

TEST(ProjectilesOnlyColliders, ABox2DShapeOfALayerItMeetsTouchesItWhileTheyOverlapAndNoOtherDoes) {
    PhysicsScene p;
    p.weightless();
    p.world().set_layers_collide(0, 4, false);
    Carrier c = carrier(p, {0.f, 0.f}, {0.f, 0.f});
    Carrier twin = carrier(p, {0.5f, 0.f}, {0.f, 0.f});
    // It spans y 0.65 to 0.95, above the solid boxes and within both zones, so what it hears of
    // the carriers comes from the zones.
    Object& inside = p.box("inside", {0.f, 0.8f}, {0.3f, 0.3f}, BodyType::Static, true);
    Object& apart = p.box("apart", {0.f, 0.8f}, {0.3f, 0.3f}, BodyType::Static, true, 4);
    p.step(3);
    const Recorder& zone = *c.zone->get<Recorder>();
    EXPECT_EQ(zone.count("trigger enter inside"), 1);
    // Three stays in three steps: the step that brings the enter brings a stay as well.
    EXPECT_EQ(zone.count("trigger stay inside"), 3);
    // Both carriers name their child "zone", so the two enters add up under one name.
    EXPECT_EQ(inside.get<Recorder>()->count("trigger enter zone"), 2) << "both zones";
    EXPECT_EQ(zone.count("trigger enter apart"), 0) << "a layer it does not meet";
    EXPECT_EQ(apart.get<Recorder>()->count("trigger enter zone"), 0);
    EXPECT_EQ(twin.zone->get<Recorder>()->count("trigger enter zone"), 0) << "two loose shapes never touch";
    // Moved by hand to where nothing overlaps it; the following steps must notice the parting and
    // send the exit.
    inside.transform().set_position({30.f, 0.f});
    p.step(2);
    EXPECT_EQ(zone.count("trigger exit inside"), 1);
    EXPECT_EQ(zone.count("trigger enter inside"), 1);
}

TEST(ProjectilesOnlyColliders, AShotMadeInsideMeetsTheZoneBeforeTheBodyCanRemoveIt) {
    PhysicsScene p;
    p.weightless();
    Carrier c = carrier(p, {0.f, 0.f}, {0.f, 0.f});
    p.step();
    // Box2D knows the body but not the zone, so the two hits come from different places. The rule
    // that sensors go first must hold across both, or the shot would be gone before the zone heard
    // it.
    Object& shot = p.projectile<RemoveSelfOnEnter>("shot", {0.f, 0.f}, {50.f, 0.f}, ProjectileDef{});
    std::vector<std::string> heard;
    shot.get<Recorder>()->keep = &heard;
    p.step(2);
    EXPECT_EQ(c.zone->get<Recorder>()->count("trigger enter shot"), 1);
    EXPECT_EQ(test::count_of(heard, "trigger enter zone"), 1);
    EXPECT_EQ(test::count_of(heard, "trigger enter body"), 0) << "gone on the zone's hit";
}

TEST(ProjectilesOnlyColliders, SwitchedToATriggerOrBackAShotMeetsItAsItIsNow) {
    // A solid shot stops at the first solid shape it meets and flies on through a trigger.
    struct Case {
        bool made_trigger;
        bool switched_to;
    };
    for (const Case& k : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(k.made_trigger ? "trigger made solid" : "solid made a trigger");
        PhysicsScene p;
        p.weightless();
        // The body's own box stands well above the shot's line; its zone hangs on the line.
        Object& body = p.box("body", {0.f, 10.f}, {0.2f, 0.2f}, BodyType::Dynamic);
        Object* zone = nullptr;
        {
            Scene::Batch batch(p.scene());
            zone = &p.scene().create("zone", &body);
            // The offset of -10 cancels the body's height of 10, so the zone is centred on the
            // shot's line, from x -0.5 to 0.5.
            zone->transform().set_local_position({0.f, -10.f, 0.f});
            zone->add<BoxCollider>(glm::vec2{1.f, 1.f},
                                   ColliderDef{.is_trigger = k.made_trigger, .projectiles_only = true});
            zone->add<Recorder>();
        }
        Collider& collider = *zone->get<Collider>();
        p.step();
        // Switched after a step, when the collider is already in the world, so the kind it was
        // made with must not be remembered.
        collider.set_trigger(k.switched_to);
        Object& shot = p.projectile("shot", {-3.f, 0.f}, {50.f, 0.f}, ProjectileDef{.trigger = false});
        // Six steps of 1 unit take the shot from -3 to 3 if nothing stops it; a solid zone holds
        // it at the face at -0.5.
        p.step(6);
        const Recorder& heard = *shot.get<Recorder>();
        if (k.switched_to) {
            EXPECT_EQ(heard.count("trigger enter zone"), 1);
            EXPECT_EQ(heard.count("collision enter zone"), 0);
            EXPECT_NEAR(shot.transform().position().x, 3.f, 0.05f) << "flew on through";
        } else {
            EXPECT_EQ(heard.count("collision enter zone"), 1);
            EXPECT_EQ(heard.count("trigger enter zone"), 0);
            EXPECT_NEAR(shot.transform().position().x, -0.5f, 0.05f) << "stopped at its face";
        }
    }
}

// Queries return colliders, so the match is made on the address of the object that owns each one.
bool found(const std::vector<Collider*>& v, const Object& o) {
    return std::any_of(v.begin(), v.end(), [&](Collider* c) { return &c->object() == &o; });
}

TEST(ProjectilesOnlyColliders, TheQueriesFindItWhereItIsNowAndNotOnceItIsGone) {
    PhysicsScene p;
    p.weightless();
    Carrier c = carrier(p, {0.f, 0.f}, {0.f, 0.f});
    const Collider& zone = *c.zone->get<Collider>();
    p.step();
    // Above the solid box (0.5 high), inside the zone (1 high).
    EXPECT_TRUE(found(p.world().overlap_circle({0.f, 0.8f}, 0.1f), *c.zone));
    auto ray = p.world().raycast({-3.f, 0.8f}, {1.f, 0.f}, 10.f);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->collider, &zone);
    // From x -3 to the zone's left face at -1.
    EXPECT_NEAR(ray->distance, 2.f, 0.05f);
    EXPECT_FALSE(p.world().raycast({-3.f, 0.8f}, {1.f, 0.f}, 10.f, kAllLayers, false).has_value())
        << "triggers left out";
    EXPECT_FALSE(p.world().raycast({-3.f, 0.8f}, {1.f, 0.f}, 10.f, layer_bit(3)).has_value())
        << "off the mask";
    // Between two solid shapes the nearer one wins, whichever kind it is.
    Object& wall = p.box("wall", {-1.5f, 0.8f}, {0.2f, 2.f}, BodyType::Static);
    ray = p.world().raycast({-3.f, 0.8f}, {1.f, 0.f}, 10.f);
    ASSERT_TRUE(ray.has_value());
    // The wall's face at x -1.6 is 1.4 from the ray's start, nearer than the zone's 2. Hits from
    // Box2D and from the loose shapes must therefore be compared by distance.
    EXPECT_EQ(&ray->collider->object(), &wall);

    // Moved by hand, between steps.
    c.body->transform().set_position({20.f, 0.f});
    // No step has run since the move, so the query must work from the transform as it is now.
    EXPECT_FALSE(found(p.world().overlap_circle({0.f, 0.8f}, 0.1f), *c.zone));
    EXPECT_TRUE(found(p.world().overlap_circle({20.f, 0.8f}, 0.1f), *c.zone));

    // Disabled, then removed.
    c.zone->get<Collider>()->set_enabled(false);
    EXPECT_FALSE(found(p.world().overlap_circle({20.f, 0.8f}, 0.1f), *c.zone));
    c.zone->get<Collider>()->set_enabled(true);
    EXPECT_TRUE(found(p.world().overlap_circle({20.f, 0.8f}, 0.1f), *c.zone));
    p.scene().remove(*c.body);
    // The removed object is still waiting for the next step to take it away, yet queries must
    // already leave it out.
    EXPECT_FALSE(found(p.world().overlap_circle({20.f, 0.8f}, 0.1f), *c.zone)) << "marked for removal";
    p.step();
    EXPECT_TRUE(p.world().overlap_circle({20.f, 0.8f}, 0.1f).empty());
    // After the step the world's own list of loose shapes must be empty too; an entry left there
    // would outlive its collider.
    EXPECT_EQ(p.world().loose_shapes().size(), 0u);
}

} // namespace
} // namespace sk
