// Bodies, shapes and transforms on a real Box2D world: what follows what, and teardown.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"

namespace sk {
namespace {

struct World {
    Runtime runtime;
    // A scene has to be loaded before scene() may dereference the runtime's pointer. Gravity is
    // off so that bodies stay where a test puts them.
    World() {
        runtime.register_scene(0, "physics", [](Scene&) {});
        runtime.register_scene(1, "empty", [](Scene&) {});
        runtime.load_scene(0);
        scene().service<PhysicsWorld>().set_gravity({0.f, 0.f});
    }
    Scene& scene() { return *runtime.scene(); }
    PhysicsWorld& physics() { return scene().service<PhysicsWorld>(); }
    // The probe has a radius of just 0.05, so a hit means that a shape really covers the point,
    // give or take that much.
    bool hits(glm::vec2 at) { return !physics().overlap_circle(at, 0.05f).empty(); }
};

// Whether a child collider still points to a parent's body that is already gone.
struct Watch {
    bool parent_gone = false;
    bool dangling = false;
};
// Its destructor records that the parent's components are being torn down. ChildCheck compares
// against this flag, so the order of destruction decides the result.
struct ParentMark final : Component {
    Watch* w = nullptr;
    ~ParentMark() override { w->parent_gone = true; }
};
struct ChildCheck final : Component {
    Watch* w = nullptr;
    Collider* collider = nullptr;
    ~ChildCheck() override {
        // A null body is fine here, for then the collider was told to forget it. The bad case is a
        // pointer still set after the parent has gone.
        if (collider->attached_rigidbody() && w->parent_gone)
            w->dangling = true;
    }
};

TEST(BodyLifetime, TeardownNeverLeavesAChildColliderOnAFreedBody) {
    for (bool inactive_child : {true, false}) {
        // The watch stands outside the inner block because destructors write to it while the world
        // goes down; it has to outlive the world.
        Watch watch;
        {
            World w;
            // Declared after the world, the batch closes before the world is destroyed.
            Scene::Batch batch(w.scene());
            Object& parent = w.scene().create("parent");
            parent.add<ParentMark>().w = &watch;
            parent.add<Rigidbody>(RigidbodyDef{.type = BodyType::Dynamic});
            Object& child = w.scene().create("child", &parent);
            auto& check = child.add<ChildCheck>();
            auto& box = child.add<BoxCollider>(glm::vec2(1.f));
            // Both pointers must be set before the teardown, since the destructor of ChildCheck
            // follows them without a check for null.
            check.w = &watch;
            check.collider = &box;
            if (inactive_child)
                child.set_active(false); // no fixture, yet it belongs to the body
            else
                box.set_enabled(false);
        }
        EXPECT_FALSE(watch.dangling) << (inactive_child ? "inactive child" : "disabled collider");
    }
}

TEST(BodyLifetime, ABodyForgetsEveryColliderThatPointsToIt) {
    World w;
    Object& parent = w.scene().create("parent");
    Object& child = w.scene().create("child", &parent);
    {
        Scene::Batch batch(w.scene());
        parent.add<Rigidbody>();
        child.add<BoxCollider>(glm::vec2(1.f));
    }
    auto* box = child.get<BoxCollider>();
    box->set_enabled(false);
    // A disabled collider still belongs to the body above it. That makes it easy to overlook when
    // the body goes, and it is the case this test is after.
    ASSERT_NE(box->attached_rigidbody(), nullptr);
    // Removing the parent takes the child along, which is why the count below is 0 and not 1.
    w.scene().remove(parent);
    w.runtime.frame(1.0 / 60.0); // both go, children first; nothing dangles (ASan would say)
    EXPECT_EQ(w.scene().object_count(), 0u);
}

TEST(BodyLifetime, EveryColliderOfAnObjectAndOfItsChildrenFollowsAMove) {
    World w;
    Object& root = w.scene().create("root");
    {
        Scene::Batch batch(w.scene());
        root.add<BoxCollider>(glm::vec2(1.f));
        root.add<CircleCollider>(0.5f, ColliderDef{.offset = {3.f, 0.f}});
        Object& child = w.scene().create("child", &root);
        child.transform().set_local_position({0.f, 5.f, 0.f});
        child.add<BoxCollider>(glm::vec2(1.f));
    }

    // The fixture is remembered to tell a moved body from a rebuilt one; both would pass the
    // overlap checks.
    b2Fixture* before = root.get<BoxCollider>()->fixture();
    // No frame is run before the checks, so the shapes must follow within this call. The offsets
    // are kept: 10 + 3 = 13 for the circle, and (10, 5) for the child.
    root.transform().set_position(glm::vec2(10.f, 0.f));
    EXPECT_TRUE(w.hits({10.f, 0.f})) << "the box";
    EXPECT_TRUE(w.hits({13.f, 0.f})) << "the circle, the second collider";
    EXPECT_TRUE(w.hits({10.f, 5.f})) << "the child's collider";
    EXPECT_FALSE(w.hits({0.f, 0.f}));
    EXPECT_FALSE(w.hits({3.f, 0.f}));
    EXPECT_FALSE(w.hits({0.f, 5.f}));
    EXPECT_EQ(root.get<BoxCollider>()->fixture(), before) << "a move sets the body, not a new fixture";

    // A quarter turn counterclockwise takes the circle's offset (3, 0) to (0, 3), hence (10, 3).
    // The child's (0, 5) becomes (-5, 0), hence (5, 0).
    root.transform().set_rotation(90.f);
    EXPECT_TRUE(w.hits({10.f, 3.f})) << "the offset circle turns with its object";
    EXPECT_TRUE(w.hits({5.f, 0.f})) << "the child turns about its parent";
}

TEST(BodyLifetime, AColliderBelowObjectsWithoutOneFollowsTheirMoveHoweverItWasHungThere) {
    // root -> middle -> leaf, only the leaf with a collider (a static body of its own).
    enum class Hung { AtCreation, LeafThenMiddle, MiddleThenLeaf };
    // With LeafThenMiddle the leaf joins a parent that has no parent itself yet. The later link
    // from middle to root must still make root's moves reach the leaf's collider. All three stand
    // at the origin while they are hung, so the places do not depend on the order.
    for (Hung how : {Hung::AtCreation, Hung::LeafThenMiddle, Hung::MiddleThenLeaf}) {
        SCOPED_TRACE(static_cast<int>(how));
        World w;
        Object* root;
        Object* middle;
        Object* leaf;
        {
            Scene::Batch batch(w.scene());
            root = &w.scene().create("root");
            const bool at_creation = how == Hung::AtCreation;
            middle = &w.scene().create("middle", at_creation ? root : nullptr);
            leaf = &w.scene().create("leaf", at_creation ? middle : nullptr);
            leaf->add<BoxCollider>(glm::vec2(1.f));
        }
        if (how == Hung::LeafThenMiddle) {
            leaf->transform().set_parent(middle);
            middle->transform().set_parent(root);
        } else if (how == Hung::MiddleThenLeaf) {
            middle->transform().set_parent(root);
            leaf->transform().set_parent(middle);
        }
        root->transform().set_position(glm::vec2(10.f, 0.f));
        EXPECT_TRUE(w.hits({10.f, 0.f}));
        EXPECT_FALSE(w.hits({0.f, 0.f}));
        // A move that starts in the middle of the chain must reach the leaf as well: 10 from root
        // and 4 from middle.
        middle->transform().set_local_position({0.f, 4.f, 0.f});
        EXPECT_TRUE(w.hits({10.f, 4.f}));
    }
}

TEST(BodyLifetime, AChildColliderRidesAProjectile) {
    World w;
    Object* shot;
    {
        Scene::Batch batch(w.scene());
        shot = &w.scene().create("shot");
        // This child has nothing to tell about a move. It comes before the zone, so the zone must
        // be found behind it.
        Object& look = w.scene().create("look", shot); // a picture, no observer
        look.transform().set_local_position({0.f, 1.f, 0.f});
        Object& zone = w.scene().create("zone", shot);
        zone.add<BoxCollider>(glm::vec2(0.5f), ColliderDef{.is_trigger = true});
        shot->add<Projectile>(ProjectileDef{.gravity_scale = 0.f}).set_velocity({10.f, 0.f});
    }
    for (int i = 0; i < 50; ++i)
        w.runtime.frame(0.02);
    // Fifty frames of 0.02 make one second, so 10 units at speed 10. The tolerance is one frame of
    // flight, 0.2, and a little more.
    EXPECT_NEAR(shot->transform().position().x, 10.f, 0.21f);
    EXPECT_TRUE(w.hits(glm::vec2(shot->transform().position())));
    EXPECT_FALSE(w.hits({0.f, 0.f}));
}

TEST(BodyLifetime, AChildBodyFollowsItsParentsMove) {
    // The gun on the player: a child object with a body of its own whose rotation is set directly.
    World w;
    Object* player;
    Object* gun;
    {
        Scene::Batch batch(w.scene());
        player = &w.scene().create("player");
        player->add<Rigidbody>(RigidbodyDef{.gravity_scale = 0.f, .fixed_rotation = true});
        player->add<BoxCollider>(glm::vec2(1.f));
        gun = &w.scene().create("gun", player);
        gun->transform().set_local_position({1.f, 0.f, 0.f});
        gun->add<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic});
        gun->add<BoxCollider>(glm::vec2(0.4f), ColliderDef{.is_trigger = true});
    }
    // A frame of no length runs the scene once without any travel, so the distance below comes
    // from the 50 frames alone: 5 * 1 = 5.
    w.runtime.frame(0.0);
    player->get<Rigidbody>()->set_velocity({5.f, 0.f});
    for (int i = 0; i < 50; ++i)
        w.runtime.frame(0.02);
    const glm::vec2 p = player->transform().position();
    EXPECT_NEAR(p.x, 5.f, 0.05f);
    // The body is asked directly, apart from the transform. The transform is composed from the
    // parent and has to be exact, while the body may lag by one frame of travel, 5 * 0.02 = 0.1.
    const b2Vec2 g = gun->get<Rigidbody>()->body()->GetPosition();
    EXPECT_NEAR(g.x, p.x + 1.f, 0.11f) << "at most a step behind its parent";
    EXPECT_NEAR(gun->transform().position().x, p.x + 1.f, 1e-4f);
    // Transforms take degrees and Box2D radians. The body has to turn at once, without a frame in
    // between.
    gun->transform().set_rotation(45.f);
    EXPECT_NEAR(gun->get<Rigidbody>()->body()->GetAngle(), b2_pi / 4.f, 1e-5f);
}

} // namespace
} // namespace sk
