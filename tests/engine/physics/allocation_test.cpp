// A settled physics scene allocates nothing in a frame in which nothing is made or removed: the
// contact records, queues and projectile arrays are reused. Counted with the replaced operator new
// of tests/support/counting_new.h (for this whole test program; only the difference across the
// frames is checked).
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_scene.h"
#include "tests/support/counting_new.h"

namespace sk {
namespace {

// Counts contacts the way game components do, without allocating.
class Counter final : public Component {
  public:
    int enters = 0, stays = 0, exits = 0;
    void on_trigger_enter(const Contact&) override { ++enters; }
    void on_trigger_stay(const Contact&) override { ++stays; }
    void on_trigger_exit(const Contact&) override { ++exits; }
    void on_collision_enter(const Contact&) override { ++enters; }
    void on_collision_stay(const Contact&) override { ++stays; }
    void on_collision_exit(const Contact&) override { ++exits; }
};

class Walker final : public Component {
  public:
    float speed = 1.f;
    void on_fixed_update() override {
        Rigidbody* rb = object().get<Rigidbody>();
        glm::vec2 v = rb->velocity();
        if (object().transform().position().x > 8.f)
            speed = -1.f;
        if (object().transform().position().x < -8.f)
            speed = 1.f;
        rb->set_velocity({speed * 2.f, v.y});
    }
};

// Brings a shot that left the arena back to its other side (a jump, not a new shot).
class Wrap final : public Component {
  public:
    void on_update() override {
        glm::vec2 p = object().transform().position();
        if (p.x > 20.f || p.x < -20.f)
            object().transform().set_position(glm::vec2(p.x > 0.f ? -20.f : 20.f, p.y));
    }
};

TEST(PhysicsAllocations, NoneInAFrameInWhichNothingIsMadeOrRemoved) {
    test::PhysicsScene p;
    p.world().set_gravity({0.f, -10.f});
    {
        Scene::Batch batch(p.scene());
        Object& ground = p.scene().create("ground");
        ground.add<BoxCollider>(glm::vec2(40.f, 1.f));
        ground.add<Counter>();
        for (int i = 0; i < 3; ++i) {
            Object& zone = p.scene().create("zone");
            zone.transform().set_position(glm::vec2(-6.f + 6.f * i, 2.f));
            zone.add<BoxCollider>(glm::vec2(2.f, 3.f), ColliderDef{.is_trigger = true});
            zone.add<Counter>();
        }
        for (int i = 0; i < 40; ++i) {
            Object& walker = p.scene().create("walker");
            walker.transform().set_position(glm::vec2(-8.f + 0.4f * i, 1.f + 0.5f * (i % 3)));
            walker.add<Rigidbody>(RigidbodyDef{.fixed_rotation = true});
            walker.add<BoxCollider>(glm::vec2(0.3f, 0.6f));
            walker.add<Counter>();
            walker.add<Walker>().speed = i % 2 ? 1.f : -1.f;
        }
        // Shots that fly to and fro for the whole test, through the zones and the walkers.
        for (int i = 0; i < 60; ++i) {
            Object& shot = p.scene().create("shot");
            shot.transform().set_position(glm::vec2(-20.f + 0.6f * i, 0.6f + 0.05f * i));
            shot.add<Counter>();
            shot.add<Wrap>();
            shot.add<Projectile>(ProjectileDef{.radius = i % 2 ? 0.05f : 0.f, .gravity_scale = 0.f})
                .set_velocity({i % 3 ? 30.f : -30.f, 0.f});
        }
    }
    p.step(300); // records and queues grow to the scene's size
    const std::size_t before = test_support::allocation_count();
    p.step(300);
    EXPECT_EQ(test_support::allocation_count() - before, 0u);

    int touched = 0;
    for (const auto& o : p.scene().objects())
        if (const Counter* c = o->get<Counter>())
            touched += c->enters + c->stays;
    EXPECT_GT(touched, 1000) << "the frames had contacts to dispatch";
}

} // namespace
} // namespace sk
