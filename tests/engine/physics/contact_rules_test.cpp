// The contact rules of physics_world.h on a real Box2D world: both sides hear a pair whatever the
// creation order, a marked object causes no new pair, exit only after enter, layers and queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_scene.h"

namespace sk {
namespace {

using test::count_of;
using test::PhysicsScene;
using test::Recorder;
using test::RemoveSelfOnEnter;

class RemoveOtherOnEnter final : public Component {
  public:
    // The removal just marks the object; it goes at the end of the frame. The other calls of the
    // same dispatch can therefore still use it.
    void on_trigger_enter(const Contact& c) override { scene().remove(*c.other); }
};

// Marks its object in the fixed update, ahead of the contacts that the same step would begin.
class RemoveSelfOnStep final : public Component {
  public:
    void on_fixed_update() override { scene().remove(object()); }
};

TEST(ContactRules, ABulletThatRemovesItselfStillReachesTheHitBoxWhateverTheCreationOrder) {
    // Box2D may report a pair with its two sides in either order, and the order of creation can
    // influence that. Both orders are run so that the result cannot hang on it.
    for (bool bullet_first : {true, false}) {
        SCOPED_TRACE(bullet_first ? "bullet made first" : "hit box made first");
        PhysicsScene p;
        p.weightless();
        auto make_bullet = [&]() -> Object& {
            Object& b = p.box("bullet", {0.f, 0.f}, {0.2f, 0.2f}, BodyType::Dynamic, true);
            b.add<RemoveSelfOnEnter>();
            return b;
        };
        // Null stands for not made yet. The bullet is made either here or after the hit box, in
        // exactly one of the two places.
        Object* bullet = bullet_first ? &make_bullet() : nullptr;
        Object& hit_box = p.box("hitbox", {0.f, 0.f}, {1.f, 1.f}, BodyType::Static, true);
        if (!bullet)
            bullet = &make_bullet();
        std::vector<std::string> bullet_events;
        // The bullet's own Recorder is destroyed with it during the step. Its events are kept in a
        // vector outside so they can be read afterwards.
        bullet->get<Recorder>()->keep = &bullet_events;
        const Recorder& rh = *hit_box.get<Recorder>();

        p.step();
        // The whole life of the pair fits in one step: enter on both sides, no stay, then the exit
        // for the hit box when the bullet is taken away.
        EXPECT_EQ(rh.count("trigger enter bullet"), 1);
        EXPECT_EQ(count_of(bullet_events, "trigger enter hitbox"), 1);
        EXPECT_EQ(rh.count("trigger stay bullet"), 0) << "a marked side calls no stay";
        EXPECT_EQ(rh.count("trigger exit bullet"), 1) << "the bullet went at the end of the frame";
        EXPECT_EQ(p.scene().find("bullet", true), nullptr);
        // More steps show that the finished pair is not reported again and that no record of it is
        // left.
        p.step(5);
        EXPECT_EQ(rh.count("trigger enter bullet"), 1);
        EXPECT_EQ(rh.count("trigger exit bullet"), 1);
        EXPECT_EQ(p.world().touching_pairs(), 0u);
    }
}

TEST(ContactRules, ABulletOnTwoTargetsInOneStepHitsOnceAndNobodyHearsAnExitWithoutItsEnter) {
    // Every creation order of the three, with the bullet removing itself or target a removing it.
    std::array<int, 3> order{0, 1, 2}; // 0 bullet, 1 target a, 2 target b
    // next_permutation returns false after the last order, and the list starts sorted, so all six
    // orders are run. The do loop is needed to run the first one before it is changed. With the
    // two ways of removing this makes twelve scenes.
    do {
        for (bool a_removes : {false, true}) {
            SCOPED_TRACE(std::string(a_removes ? "a removes the bullet" : "the bullet removes itself") +
                         ", order " + std::to_string(order[0]) + std::to_string(order[1]) +
                         std::to_string(order[2]));
            PhysicsScene p;
            p.weightless();
            // Indexed by role and not by order of creation, so made[0] is the bullet in every
            // permutation.
            Object* made[3] = {};
            for (int who : order) {
                if (who == 0) {
                    made[0] = &p.box("bullet", {0.f, 0.f}, {0.2f, 0.2f}, BodyType::Dynamic, true);
                    if (!a_removes)
                        made[0]->add<RemoveSelfOnEnter>();
                } else {
                    // The targets cover x from -0.55 to -0.05 and from 0.05 to 0.55. The bullet
                    // reaches from -0.1 to 0.1, so it overlaps both in the same step, while the
                    // targets stay clear of each other.
                    const float x = who == 1 ? -0.3f : 0.3f;
                    made[who] = &p.box(who == 1 ? "a" : "b", {x, 0.f}, {0.5f, 0.5f}, BodyType::Static, true);
                    if (who == 1 && a_removes)
                        made[who]->add<RemoveOtherOnEnter>();
                }
            }
            std::vector<std::string> bullet_events;
            made[0]->get<Recorder>()->keep = &bullet_events;
            const Recorder& ra = *made[1]->get<Recorder>();
            const Recorder& rb = *made[2]->get<Recorder>();
            p.step(4);

            const int enters_a = ra.count("trigger enter bullet"),
                      enters_b = rb.count("trigger enter bullet");
            // Comparing the two counts covers both outcomes: a target that heard the enter gets
            // one exit, and one that heard nothing gets none.
            EXPECT_EQ(ra.count("trigger exit bullet"), enters_a) << "exit only after enter";
            EXPECT_EQ(rb.count("trigger exit bullet"), enters_b) << "exit only after enter";
            EXPECT_LE(enters_a, 1);
            EXPECT_LE(enters_b, 1);
            // When a does the removing, b may or may not have been served first, depending on the
            // order, so nothing exact is asked of b. When the bullet removes itself, whichever
            // pair comes first has to be the single hit.
            if (a_removes) {
                EXPECT_EQ(enters_a, 1);
            } else {
                EXPECT_EQ(enters_a + enters_b, 1) << "one bullet, one hit";
                EXPECT_EQ(count_of(bullet_events, "trigger enter a") +
                              count_of(bullet_events, "trigger enter b"),
                          1);
            }
            EXPECT_EQ(p.scene().find("bullet", true), nullptr);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ContactRules, AnObjectMarkedBeforeItsContactBeginsCausesNone) {
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {0.f, 0.f}, {2.f, 2.f}, BodyType::Static, true);
    Object& a = p.box("a", {0.f, 0.f}, {0.5f, 0.5f}, BodyType::Dynamic);
    a.add<RemoveSelfOnStep>(); // marks itself in the step in which Box2D first finds the pair
    std::vector<std::string> a_events;
    a.get<Recorder>()->keep = &a_events;
    p.step(3);
    const Recorder& rz = *zone.get<Recorder>();
    EXPECT_EQ(rz.count("trigger enter a"), 0);
    EXPECT_EQ(rz.count("trigger exit a"), 0);
    // The whole list is compared, so an enter, stay or exit of any kind on this side would fail
    // the test.
    EXPECT_EQ(a_events, (std::vector<std::string>{"started"}));
}

TEST(ContactRules, RemovingAChildColliderEndsItsPairsForItsBodyObjectToo) {
    PhysicsScene p;
    Object& ground = p.box("ground", {0.f, 0.f}, {20.f, 1.f}, BodyType::Static);
    Object* foot = nullptr;
    Object* body = nullptr;
    {
        Scene::Batch batch(p.scene());
        // The body's object has a Rigidbody but no collider; the shape that touches the ground is
        // on its child. The foot's underside starts at 2 - 0.5 - 0.1 = 1.4 and the ground's top is
        // at 0.5, so it falls 0.9 before it lands.
        body = &p.scene().create("body");
        body->transform().set_position(glm::vec2(0.f, 2.f));
        body->add<Rigidbody>(RigidbodyDef{.fixed_rotation = true});
        body->add<Recorder>();
        foot = &p.scene().create("foot", body);
        foot->transform().set_local_position({0.f, -0.5f, 0.f});
        foot->add<BoxCollider>(glm::vec2(0.8f, 0.2f));
        foot->add<Recorder>();
    }
    p.runtime.run_for(1.5);
    const Recorder& rbody = *body->get<Recorder>();
    const Recorder& rg = *ground.get<Recorder>();
    ASSERT_EQ(rbody.count("collision enter ground"), 1);
    // The two sides name different objects: the ground hears the foot, which owns the collider,
    // while the body's object hears the ground.
    ASSERT_EQ(rg.count("collision enter foot"), 1);
    // The body outlives its foot. The pair must therefore be closed for an object that still
    // exists but has just lost the shape that made the contact.
    p.scene().remove(*foot);
    p.step();
    EXPECT_EQ(rbody.count("collision exit ground"), 1)
        << "the body's object heard the enter through the foot";
    EXPECT_EQ(rg.count("collision exit foot"), 1);
    // Further steps must bring no second exit.
    p.step(3);
    EXPECT_EQ(rbody.count("collision exit ground"), 1);
    EXPECT_EQ(rg.count("collision exit foot"), 1);
}

TEST(ContactRules, AComponentMadeDuringAStepHearsItsEnterAfterItsStartedHook) {
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {0.f, 0.f}, {2.f, 2.f}, BodyType::Static, true);
    class SpawnOnFirstStep final : public Component {
      public:
        PhysicsScene* scene_of_test = nullptr;
        Object* made = nullptr;
        void on_fixed_update() override {
            // Without this test each of the later steps would make another box.
            if (!made)
                made = &scene_of_test->box("late", {0.f, 0.f}, {0.5f, 0.5f}, BodyType::Dynamic);
        }
    };
    Object& spawner = p.scene().create("spawner");
    auto& spawn = spawner.add<SpawnOnFirstStep>();
    spawn.scene_of_test = &p;
    p.step();                              // starts the spawner
    // All three steps are in one frame: one to make the box and two more for its enter and its
    // first stay. Were the started hook put off until the next frame, the enter would come before
    // it.
    p.runtime.frame(3 * test::kStepFrame); // the new box is made in the first of three steps
    ASSERT_NE(spawn.made, nullptr);
    const Recorder& late = *spawn.made->get<Recorder>();
    ASSERT_GE(late.events.size(), 3u);
    EXPECT_EQ(late.events[0], "started");
    EXPECT_EQ(late.events[1], "trigger enter zone");
    EXPECT_EQ(late.events[2], "trigger stay zone");
    EXPECT_EQ(late.count("trigger enter zone"), 1);
    EXPECT_EQ(zone.get<Recorder>()->count("trigger enter late"), 1);
}

TEST(ContactRules, ADisabledColliderOrAFilterChangeEndsThePairAndEnablingBeginsItAgain) {
    PhysicsScene p;
    p.weightless();
    // Layers 3 and 4 are used by nothing else here, so the filter change further down concerns
    // this pair alone.
    Object& zone = p.box("zone", {0.f, 0.f}, {2.f, 2.f}, BodyType::Static, true, 3);
    Object& a = p.box("a", {0.f, 0.f}, {0.5f, 0.5f}, BodyType::Dynamic, false, 4);
    p.step();
    const Recorder& rz = *zone.get<Recorder>();
    const Recorder& ra = *a.get<Recorder>();
    ASSERT_EQ(rz.count("trigger enter a"), 1);
    // Neither object moves in this test, so the pair can end and begin again just through the
    // collider's switch and the layer filter. Each change is seen by the step that follows it.
    a.get<Collider>()->set_enabled(false);
    p.step();
    EXPECT_EQ(rz.count("trigger exit a"), 1);
    EXPECT_EQ(ra.count("trigger exit zone"), 1);
    a.get<Collider>()->set_enabled(true);
    p.step();
    EXPECT_EQ(rz.count("trigger enter a"), 2);
    // The filter is changed while the pair is already touching. It must end that pair as well and
    // not apply to new ones alone.
    p.world().set_layers_collide(3, 4, false);
    p.step();
    EXPECT_EQ(rz.count("trigger exit a"), 2);
    EXPECT_EQ(ra.count("trigger exit zone"), 2);
    EXPECT_EQ(p.world().touching_pairs(), 0u);
}

TEST(ContactRules, StaysReachAStayHookSwitchedOnOrAddedWhileThePairTouches) {
    PhysicsScene p;
    p.weightless();
    // Two overlapping shapes on objects whose only components have no stay hook.
    Object* a = nullptr;
    Object* b = nullptr;
    {
        // These objects are built by hand because the scene's box() adds a Recorder, and that has
        // a stay hook.
        Scene::Batch batch(p.scene());
        a = &p.scene().create("a");
        a->add<BoxCollider>(glm::vec2{2.f, 2.f}, ColliderDef{.is_trigger = true});
        b = &p.scene().create("b");
        b->transform().set_position({0.5f, 0.f});
        b->add<Rigidbody>(RigidbodyDef{.gravity_scale = 0.f});
        b->add<BoxCollider>(glm::vec2{0.5f, 0.5f});
    }
    p.step(2);
    ASSERT_EQ(p.world().touching_pairs(), 1u);
    // Both sides touch, yet neither has anything that listens for stays.
    EXPECT_FALSE(a->hears_stay(true));
    EXPECT_FALSE(b->hears_stay(true));

    // Added while they touch, switched off at once: it hears the stays once switched on (its
    // object heard the enter already).
    Recorder& late = a->add<Recorder>();
    late.set_enabled(false);
    EXPECT_FALSE(a->hears_stay(true));
    p.step(2);
    // The list does not even hold the started entry, so the hook for that has not run while the
    // component was off.
    EXPECT_TRUE(late.events.empty());
    late.set_enabled(true);
    EXPECT_TRUE(a->hears_stay(true));
    // One stay for each step: three steps, three calls, with no new enter needed.
    p.step(3);
    EXPECT_EQ(late.count("trigger stay b"), 3);

    // Off and on again: counted once, not twice.
    late.set_enabled(false);
    // The second call repeats the first and must change nothing. If each call lowered a count of
    // listeners, switching on once would not bring the stays back.
    late.set_enabled(false);
    p.step();
    late.set_enabled(true);
    p.step(2);
    // Three from before and two now. The step taken while it was off is not made up for.
    EXPECT_EQ(late.count("trigger stay b"), 5);
    late.set_enabled(false);
    EXPECT_FALSE(a->hears_stay(true));

    // The other side's hook, added live, hears every stay from then on.
    Recorder& other = b->add<Recorder>();
    p.step(2);
    EXPECT_EQ(other.count("trigger stay a"), 2);
    // The count stays at 5, since this side is off while the other one listens.
    EXPECT_EQ(late.count("trigger stay b"), 5);
}

TEST(ContactRules, QueriesSkipObjectsMarkedForRemoval) {
    PhysicsScene p;
    Object& near = p.box("near", {2.f, 0.f}, {1.f, 1.f}, BodyType::Static);
    Object& far = p.box("far", {5.f, 0.f}, {1.f, 1.f}, BodyType::Static);
    // No step follows, so the object is marked but its shape is still in the world; the queries
    // themselves have to leave it out.
    p.scene().remove(near);
    auto hit = p.world().raycast({0.f, 0.f}, {1.f, 0.f}, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &far);
    // The marked box would have been hit at 2 - 0.5 = 1.5. The ray goes on to the face of the far
    // one at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    // The circle covers x from 1.5 to 5.5 and so reaches both boxes; a count of 1 shows that the
    // marked one was skipped.
    auto found = p.world().overlap_circle({3.5f, 0.f}, 2.f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->object(), &far);
}

TEST(ContactRules, SixteenLayersEachWithItsOwnBit) {
    PhysicsScene p;
    p.weightless();
    // Layers 14 and 15 kept apart; each still touches its own kind and layer 0.
    p.world().set_layers_collide(14, 15, false);
    // All four boxes lie on one spot, so layers alone decide which pairs begin. Box2D keeps its
    // category bits in 16 bits, which makes layer 15 the highest one.
    Object& x = p.box("x", {0.f, 0.f}, {1.f, 1.f}, BodyType::Static, true, 15);
    Object& y = p.box("y", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic, false, 14);
    Object& z = p.box("z", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic, false, 15);
    p.box("w", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic, false, 0);
    p.step();
    const Recorder& rx = *x.get<Recorder>();
    EXPECT_EQ(rx.count("trigger enter y"), 0);
    EXPECT_EQ(rx.count("trigger enter z"), 1);
    EXPECT_EQ(rx.count("trigger enter w"), 1);
    EXPECT_EQ(y.get<Recorder>()->count("collision enter w"), 1);
    EXPECT_EQ(z.get<Recorder>()->count("collision enter w"), 1);
    // The mask has to pick y out of four boxes in the same place.
    EXPECT_EQ(p.world().raycast({-3.f, 0.f}, {1.f, 0.f}, 10.f, layer_bit(14))->object, &y);
    // A number past the last layer gives no bit at all, so used as a mask it matches nothing.
    EXPECT_EQ(layer_bit(16), 0u);
    EXPECT_FALSE(p.world().layers_collide(14, 15));
    EXPECT_TRUE(p.world().layers_collide(15, 15));
}

TEST(ContactRules, ALayerAbove15IsRefusedNotFoldedOntoAnother) {
    auto make_on_layer_20 = [](PhysicsScene& p) -> Object& {
        return p.box("high", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic, false, 20);
    };
#ifdef NDEBUG
    // With NDEBUG defined asserts are compiled out, so the refusal shows as an error in the log
    // and a box that touches nothing. Other builds stop at the assert, which the second half
    // checks.
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {0.f, 0.f}, {2.f, 2.f}, BodyType::Static, true, 15);
    // The capture has to exist before the box is made, because the error is logged while it is
    // being made.
    log::Capture capture;
    Object& high = make_on_layer_20(p);
    EXPECT_TRUE(capture.has(log::Level::Error, "Layer 20 is not a physics layer (0-15): it touches nothing"));
    p.step();
    // The zone sits on layer 15 to catch a 20 that was cut down to the highest layer. The ray over
    // all layers below would also find the box if 20 had been wrapped to another one.
    EXPECT_EQ(zone.get<Recorder>()->count("trigger enter high"), 0) << "not on layer 15's bit";
    EXPECT_FALSE(p.world().raycast({-3.f, 0.f}, {1.f, 0.f}, 10.f, kAllLayers, false))
        << "the box on layer 20";
    // Exactly one hit, the zone itself: it proves that the query works here and that the high box
    // is not on this bit.
    EXPECT_TRUE(p.world().overlap_circle({0.f, 0.f}, 0.2f, layer_bit(15)).size() == 1u);
    capture.clear();
    p.world().set_layers_collide(3, 31, false);
    EXPECT_TRUE(capture.has(log::Level::Error, "Layers 3 and 31 are not both physics layers (0-15)"));
    (void)high;
#else
    // A death test runs its statement in a child process, so the scene is made inside it. The text
    // is matched against what that process writes to stderr as it dies.
    EXPECT_DEATH(
        {
            PhysicsScene p;
            make_on_layer_20(p);
        },
        "physics layers are 0-15");
#endif
}

} // namespace
} // namespace sk
