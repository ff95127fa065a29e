// The physics layer on a real Box2D world: contacts, removal, queries, fast sensors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/rigidbody.h"

namespace sk {
namespace {

// One physics step per frame keeps the counts exact.
constexpr double kFrame = 0.02;

// Writes each contact call down as one string, "collision enter ground" for instance, built from
// the other object's name. Tests tell partners apart by that name alone, so the objects in one
// scene need distinct names.
class Recorder final : public Component {
public:
    // Kept in order of arrival, which lets a test check what came straight after what as well as
    // how often.
    std::vector<std::string> events;
    int steps = 0;
    void on_fixed_update() override { ++steps; }
    void on_trigger_enter(const Contact& c) override { events.push_back("trigger enter " + c.other->name()); }
    void on_trigger_stay(const Contact& c) override { events.push_back("trigger stay " + c.other->name()); }
    void on_trigger_exit(const Contact& c) override { events.push_back("trigger exit " + c.other->name()); }
    void on_collision_enter(const Contact& c) override { events.push_back("collision enter " + c.other->name()); }
    void on_collision_stay(const Contact& c) override { events.push_back("collision stay " + c.other->name()); }
    void on_collision_exit(const Contact& c) override { events.push_back("collision exit " + c.other->name()); }
    /// Where the events go when the object is removed (the recorder goes with it).
    std::vector<std::string>* keep = nullptr;
    // The last chance to copy the events out, since the recorder goes with its object. What `keep`
    // points at must still exist then; with a null `keep` the events are dropped.
    void on_removed() override {
        if (keep)
            *keep = events;
    }
    // Matches whole strings: "trigger enter a" does not count "trigger enter ab".
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// Each test builds its own, so worlds share nothing. The constructor loads an empty scene, which
// is what lets scene() dereference the pointer at once.
struct PhysicsScene {
    Runtime runtime;
    PhysicsScene() {
        runtime.register_scene(0, "physics", [](Scene&) {});
        runtime.load_scene(0);
    }
    // Box2D makes no contacts between kinematic and static bodies: floating bodies in these tests
    // are dynamic in a world without gravity.
    void weightless() { world().set_gravity({0.f, 0.f}); }
    Scene& scene() { return *runtime.scene(); }
    PhysicsWorld& world() { return scene().service<PhysicsWorld>(); }

    // The batch spans the whole function, so position, body, collider and recorder are all in
    // place before it ends, and is_trigger is set while it is still open.
    Object& box(const std::string& name, glm::vec2 pos, glm::vec2 size, BodyType type, bool trigger = false) {
        Scene::Batch batch(scene());
        Object& o = scene().create(name);
        o.transform().set_position(pos);
        // A static box is a collider with no Rigidbody, so get<Rigidbody>() is only of use on the
        // other types.
        if (type != BodyType::Static)
            o.add<Rigidbody>(type);
        auto& c = o.add<BoxCollider>(size);
        c.is_trigger = trigger;
        // Added before anything a test adds to the returned object, so the recorder has its entry
        // even when a later component removes the object in the same call.
        o.add<Recorder>();
        return o;
    }
};

// The ground's top is at 0.5 and the crate's half height is 0.5, so it falls from 3 and comes to
// rest at y = 1.
TEST(Physics, FallingBoxEntersStaysAndExitsTheGround) {
    PhysicsScene p;
    Object& ground = p.box("ground", {0.f, 0.f}, {20.f, 1.f}, BodyType::Static);
    Object& crate = p.box("crate", {0.f, 3.f}, {1.f, 1.f}, BodyType::Dynamic);
    p.runtime.run_for(2.0);
    auto& rc = *crate.get<Recorder>();
    auto& rg = *ground.get<Recorder>();
    EXPECT_EQ(rc.count("collision enter ground"), 1);
    EXPECT_EQ(rg.count("collision enter crate"), 1);
    EXPECT_GT(rc.count("collision stay ground"), 10);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f) << "rests on the ground";
    // Stay comes after enter, in the same step.
    auto enter = std::find(rc.events.begin(), rc.events.end(), "collision enter ground");
    // An ASSERT, because the next line dereferences the iterator after this one.
    ASSERT_NE(enter, rc.events.end());
    EXPECT_EQ(*(enter + 1), "collision stay ground");

    // Lifts the crate's underside to 5.5, far above the ground's top, so a single step is enough
    // to end the contact on both sides.
    crate.get<Rigidbody>()->move_position({0.f, 6.f});
    p.runtime.frame(kFrame);
    EXPECT_EQ(rc.count("collision exit ground"), 1);
    EXPECT_EQ(rg.count("collision exit crate"), 1);
}

// The ball spans y 0.25 to 0.75 inside a zone reaching from -1 to 1, so they overlap from the
// start and one step reports it. Only the zone is a sensor, yet the ball too must hear a trigger
// call and no collision call.
TEST(Physics, SensorsCallTriggerHooksOnBothSides) {
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {0.f, 0.f}, {2.f, 2.f}, BodyType::Static, true);
    Object& ball = p.box("ball", {0.f, 0.5f}, {0.5f, 0.5f}, BodyType::Dynamic);
    p.runtime.frame(kFrame);
    EXPECT_EQ(zone.get<Recorder>()->count("trigger enter ball"), 1);
    EXPECT_EQ(ball.get<Recorder>()->count("trigger enter zone"), 1);
    EXPECT_EQ(ball.get<Recorder>()->count("collision enter zone"), 0);
}

// At 100 units/s a 0.02 step covers 2 units, so the bullet stands at x = 4 and then 6; at 400 it
// goes from 0 to 8. The wall fills only 4.9 to 5.1, so no step ends inside it and the contact has
// to come from the sweep.
TEST(Physics, FastSmallSensorNeverSkipsAThinTarget) {
    for (float speed : {100.f, 400.f}) {
        PhysicsScene p;
        p.world().set_gravity({0.f, 0.f});
        Object& wall = p.box("wall", {5.f, 0.f}, {0.2f, 3.f}, BodyType::Static);
        // On the heap so that it can be ended by hand: the body's and collider's settings are made
        // while it is open, and the velocity is set only after the delete.
        Scene::Batch* batch = new Scene::Batch(p.scene());
        Object& bullet = p.scene().create("bullet");
        auto& rb = bullet.add<Rigidbody>();
        rb.gravity_scale = 0.f;
        rb.sweep = true;
        auto& c = bullet.add<CircleCollider>(0.05f);
        c.is_trigger = true;
        bullet.add<Recorder>();
        delete batch;
        rb.set_velocity({speed, 0.f});
        p.runtime.run_for(0.5);
        EXPECT_GT(bullet.transform().position().x, 6.f) << "passed the wall's place";
        EXPECT_EQ(wall.get<Recorder>()->count("trigger enter bullet"), 1) << "speed " << speed;
        EXPECT_EQ(bullet.get<Recorder>()->count("trigger enter wall"), 1);
        // Enter and exit must come in a pair even though the bullet is not inside the wall at the
        // end of any step.
        EXPECT_EQ(bullet.get<Recorder>()->count("trigger exit wall"), 1);
    }
}

TEST(Physics, MarkedObjectGetsNoMoreCallsAndTheOtherSideHearsTheExit) {
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {0.f, 0.f}, {4.f, 4.f}, BodyType::Static, true);
    Object& a = p.box("a", {0.f, 0.f}, {0.5f, 0.5f}, BodyType::Dynamic);
    // A hook that removes its own object on the first contact: the same step sends it nothing more.
    class RemoveOnEnter final : public Component {
    public:
        void on_trigger_enter(const Contact&) override { scene().remove(object()); }
    };
    a.add<RemoveOnEnter>();
    std::vector<std::string> a_events;
    // By the time of the checks `a` and its recorder are gone, so its events are read from this
    // copy. The zone survives and can be asked directly.
    a.get<Recorder>()->keep = &a_events;
    p.runtime.frame(kFrame);
    auto& rz = *zone.get<Recorder>();
    // Recorder comes first on `a`, so it saw the enter; after the mark nothing more arrives.
    EXPECT_EQ(a_events, (std::vector<std::string>{"trigger enter zone"}));
    EXPECT_EQ(rz.count("trigger enter a"), 1);
    EXPECT_EQ(rz.count("trigger stay a"), 0) << "a marked object causes no calls";
    EXPECT_EQ(rz.count("trigger exit a"), 1) << "exit when it goes at the end of the frame";
    EXPECT_EQ(p.scene().find("a", true), nullptr);
    // Ten more steps: the exit must not be repeated, and no pair may be left behind.
    p.runtime.run_for(0.2);
    EXPECT_EQ(rz.count("trigger exit a"), 1);
    EXPECT_EQ(p.world().touching_pairs(), 0u);
}

TEST(Physics, MarkedObjectGetsNoStepCalls) {
    PhysicsScene p;
    Object& a = p.box("a", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic);
    p.runtime.frame(kFrame);
    class StepCounter final : public Component {
    public:
        // Points at a counter outside the component, so the count can still be read once the
        // object is gone. It must be set before the next step, since on_fixed_update does not
        // check for null.
        int* steps = nullptr;
        void on_fixed_update() override { ++*steps; }
    };
    int steps = 0;
    a.add<StepCounter>().steps = &steps;
    p.runtime.frame(kFrame);
    EXPECT_EQ(steps, 1);
    p.scene().remove(a);
    p.runtime.frame(kFrame * 4); // several steps in the frame it goes
    EXPECT_EQ(steps, 1);
}

// All three boxes lie on the same spot, so only the layers can make a difference: the pair 3 and 4
// is switched off, while 3 and 5 keeps its default and must still report.
TEST(Physics, LayerMatrixFiltersPairs) {
    PhysicsScene p;
    p.weightless();
    p.world().set_layers_collide(3, 4, false);
    // Stays open across the three box() calls, so the layers are set before it ends and the first
    // step already sees them.
    Scene::Batch* b = new Scene::Batch(p.scene());
    Object& x = p.box("x", {0.f, 0.f}, {1.f, 1.f}, BodyType::Static, true);
    Object& y = p.box("y", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic);
    Object& z = p.box("z", {0.f, 0.f}, {1.f, 1.f}, BodyType::Dynamic);
    x.set_layer(3);
    y.set_layer(4);
    z.set_layer(5);
    delete b;
    p.runtime.frame(kFrame);
    EXPECT_EQ(x.get<Recorder>()->count("trigger enter y"), 0);
    EXPECT_EQ(x.get<Recorder>()->count("trigger enter z"), 1);
}

TEST(Physics, RaycastFindsTheFirstHitOnTheMaskAndOverlapListsEachColliderOnce) {
    PhysicsScene p;
    Scene::Batch* b = new Scene::Batch(p.scene());
    Object& near = p.box("near", {2.f, 0.f}, {1.f, 1.f}, BodyType::Static);
    Object& far = p.box("far", {5.f, 0.f}, {1.f, 1.f}, BodyType::Static);
    Object& tri = p.scene().create("tri");
    tri.transform().set_position(glm::vec2(0.f, 3.f));
    tri.add<Rigidbody>(BodyType::Kinematic);
    tri.add<PolygonCollider>();
    tri.add<CircleCollider>(0.3f); // two colliders, one object
    near.set_layer(1);
    far.set_layer(2);
    delete b;
    // No frame has run yet: the queries must find the colliders as soon as the batch has ended.
    // The near box begins at x = 1.5, hence the distance, and its left face gives the normal.
    auto hit = p.world().raycast({0.f, 0.f}, {1.f, 0.f}, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &near);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.f, 1e-4f);
    hit = p.world().raycast({0.f, 0.f}, {1.f, 0.f}, 10.f, layer_bit(2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &far);
    // Too short by half a unit to reach the near box; the next ray points away from both boxes.
    EXPECT_FALSE(p.world().raycast({0.f, 0.f}, {1.f, 0.f}, 1.f));
    EXPECT_FALSE(p.world().raycast({0.f, 0.f}, {-1.f, 0.f}, 10.f));

    // The near box's closest corner (1.5, 0.5) is about 1.12 away and the centre of tri about
    // 1.80, both within 2. The far box begins at x = 4.5 and stays out.
    auto all = p.world().overlap_circle({1.f, 1.5f}, 2.f);
    EXPECT_EQ(all.size(), 3u) << "near box and both colliders of tri";
    auto masked = p.world().overlap_circle({1.f, 1.5f}, 2.f, layer_bit(1));
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(&masked[0]->object(), &near);
    EXPECT_TRUE(p.world().overlap_circle({20.f, 20.f}, 1.f).empty());
}

TEST(Physics, ImpulseChangesMomentumAndRotationIsInDegrees) {
    PhysicsScene p;
    Scene::Batch* b = new Scene::Batch(p.scene());
    Object& o = p.scene().create("o");
    auto& rb = o.add<Rigidbody>();
    rb.mass = 2.f;
    rb.gravity_scale = 0.f;
    o.add<BoxCollider>(glm::vec2(1.f, 1.f));
    delete b;
    EXPECT_FLOAT_EQ(rb.body_mass(), 2.f);
    // The velocity changes at once, without a step, by impulse over mass: 4 / 2 = 2 and 10 / 2 =
    // 5.
    rb.add_impulse({4.f, 10.f});
    EXPECT_NEAR(rb.velocity().x, 2.f, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 5.f, 1e-5f);
    rb.set_rotation(90.f);
    EXPECT_NEAR(rb.rotation(), 90.f, 1e-4f);
    // The transform is read only after this frame, which carries the body's pose over to it.
    p.runtime.frame(kFrame);
    EXPECT_NEAR(o.transform().rotation(), 90.f, 1e-3f);
    EXPECT_NEAR(o.transform().position().x, 2.f * 0.02f, 1e-4f) << "one step at 2 units/s";
}

// The foot reaches 0.65 below the body's centre and the body's own box only 0.5, so the foot alone
// touches the ground. Whatever the body's recorder hears of the ground therefore comes from its
// child's collider.
TEST(Physics, ChildColliderJoinsTheParentBodyAndReportsOnBothObjects) {
    PhysicsScene p;
    p.box("ground", {0.f, 0.f}, {20.f, 1.f}, BodyType::Static);
    Scene::Batch* b = new Scene::Batch(p.scene());
    Object& body = p.scene().create("body");
    body.transform().set_position(glm::vec2(0.f, 2.f));
    // Keeps the body upright, so that its resting height is the ground's top plus the foot's
    // reach.
    body.add<Rigidbody>().fixed_rotation = true;
    body.add<BoxCollider>(glm::vec2(1.f, 1.f));
    body.add<Recorder>();
    Object& foot = p.scene().create("foot", &body);
    foot.transform().set_local_position({0.f, -0.55f, 0.f});
    foot.add<BoxCollider>(glm::vec2(0.8f, 0.2f));
    foot.add<Recorder>();
    delete b;
    p.runtime.run_for(2.0);
    EXPECT_EQ(foot.get<Recorder>()->count("collision enter ground"), 1);
    EXPECT_GE(body.get<Recorder>()->count("collision enter ground"), 1);
    EXPECT_NEAR(body.transform().position().y, 0.5f + 0.65f, 0.05f) << "stands on its foot";
    EXPECT_EQ(foot.get<Collider>()->attached_rigidbody(), body.get<Rigidbody>());
}

TEST(Physics, DeactivatedObjectLeavesThePhysicsWorld) {
    PhysicsScene p;
    p.weightless();
    Object& zone = p.box("zone", {0.f, 0.f}, {2.f, 2.f}, BodyType::Static, true);
    Object& a = p.box("a", {0.f, 0.f}, {0.5f, 0.5f}, BodyType::Dynamic);
    p.runtime.frame(kFrame);
    a.set_active(false);
    p.runtime.frame(kFrame);
    EXPECT_EQ(zone.get<Recorder>()->count("trigger exit a"), 1);
    // The zone is a sensor and still lies in the ray's path, so the last argument has to leave
    // sensors out for the ray to miss; only an active `a` could be hit.
    EXPECT_FALSE(p.world().raycast({-3.f, 0.f}, {1.f, 0.f}, 10.f, kAllLayers, false));
    a.set_active(true);
    p.runtime.frame(kFrame);
    // Two in all: one from the first frame and one from coming back, as the recorder keeps its
    // events while the object is inactive.
    EXPECT_EQ(zone.get<Recorder>()->count("trigger enter a"), 2);
}

} // namespace
} // namespace sk

namespace sk {
namespace {

// A shape that grips only what lies under it: on a floor its friction stops a slide as any
// shape's does; up a wall it is pushed against it slides freely, where a plain shape is held back.
TEST(Physics, AShapeThatGripsBelowHoldsOnAFloorAndSlidesUpAWall) {
    struct Case {
        const char* what;
        float grip_below;
        bool slides_up;
    };
    for (const Case& c : {Case{"plain", 0.f, false}, Case{"grips below", 0.7071f, true}}) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        Scene& scene = s.scene();
        const auto steps = [&s](int n) {
            for (int i = 0; i < n; ++i)
                s.runtime.frame(0.02);
        };
        // No Rigidbody is added, so these stand still as static shapes.
        const auto solid = [&scene](const std::string& name, glm::vec2 at, glm::vec2 size) {
            Object& o = scene.create(name);
            o.transform().set_position(at);
            o.add<BoxCollider>(size, ColliderDef{.friction = 1.f});
        };
        // The floor's top is at y = 0 and the wall's right face at x = -10; the boxes below are
        // placed to touch them exactly.
        solid("Floor", {0.f, -0.5f}, {40.f, 1.f});
        solid("Wall", {-10.5f, 10.f}, {1.f, 20.f});
        // Rotation is fixed so that friction can only slow the box, not tip or roll it.
        const auto box = [&scene, &c](glm::vec2 at) -> Rigidbody& {
            Object& o = scene.create("Box");
            o.transform().set_position(at);
            auto& body = o.add<Rigidbody>(RigidbodyDef{.fixed_rotation = true});
            o.add<BoxCollider>(glm::vec2(1.f), ColliderDef{.friction = 1.f, .grip_below = c.grip_below});
            return body;
        };

        Rigidbody& sliding = box({5.f, 0.5f});
        // Lets the box settle into contact before it is pushed.
        steps(10);
        sliding.set_velocity({4.f, 0.f});
        steps(30);
        EXPECT_NEAR(sliding.velocity().x, 0.f, 1e-3f) << "the floor's friction stopped it";

        Rigidbody& climbing = box({-9.5f, 5.f});
        // Without gravity, only the wall's friction can change the climbing speed. Ten steps at 10
        // units/s rise 2 units at most, from 5 to 7, well below the wall's top at 20.
        climbing.set_gravity_scale(0.f);
        climbing.set_velocity({0.f, 10.f});
        for (int i = 0; i < 10; ++i) {
            // Repeated before every step to keep the box pressed on the wall, since friction needs
            // that pressure.
            climbing.add_impulse({-10.f, 0.f}); // into the wall
            steps(1);
        }
        if (c.slides_up)
            EXPECT_NEAR(climbing.velocity().y, 10.f, 1e-3f);
        else
            EXPECT_LT(climbing.velocity().y, 5.f) << "held back by the wall's friction";
    }
}

} // namespace
} // namespace sk
