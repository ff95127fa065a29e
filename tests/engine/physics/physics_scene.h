#pragma once
// A scene with a real Box2D world for physics tests, a component that writes down every contact
// call it gets, and one that goes on its first contact.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"

namespace sk::test {

/// One physics step per frame of this length keeps the counts exact.
inline constexpr double kStepFrame = 0.02;

class Recorder final : public Component {
  public:
    std::vector<std::string> events;
    /// Where the events go when the object is removed (the recorder goes with it).
    std::vector<std::string>* keep = nullptr;

    void on_started() override { events.push_back("started"); }
    void on_trigger_enter(const Contact& c) override { events.push_back("trigger enter " + c.other->name()); }
    void on_trigger_stay(const Contact& c) override { events.push_back("trigger stay " + c.other->name()); }
    void on_trigger_exit(const Contact& c) override { events.push_back("trigger exit " + c.other->name()); }
    void on_collision_enter(const Contact& c) override {
        events.push_back("collision enter " + c.other->name());
    }
    void on_collision_stay(const Contact& c) override {
        events.push_back("collision stay " + c.other->name());
    }
    void on_collision_exit(const Contact& c) override {
        events.push_back("collision exit " + c.other->name());
    }
    void on_removed() override {
        if (keep)
            *keep = events;
    }
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

/// Goes on its first contact, as a shot does.
class RemoveSelfOnEnter final : public Component {
  public:
    void on_trigger_enter(const Contact&) override { scene().remove(object()); }
    void on_collision_enter(const Contact&) override { scene().remove(object()); }
};

inline int count_of(const std::vector<std::string>& events, const std::string& e) {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
}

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
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime.frame(kStepFrame);
    }

    /// A box with a Recorder; a body unless static.
    Object& box(const std::string& name, glm::vec2 pos, glm::vec2 size, BodyType type, bool trigger = false,
                int layer = 0) {
        Scene::Batch batch(scene());
        Object& o = scene().create(name);
        o.set_layer(layer);
        o.transform().set_position(pos);
        if (type != BodyType::Static)
            o.add<Rigidbody>(RigidbodyDef{.type = type, .gravity_scale = 0.f});
        o.add<BoxCollider>(size, ColliderDef{.is_trigger = trigger});
        o.add<Recorder>();
        return o;
    }

    /// A projectile object with a Recorder (first, so that it sees every call), then the Extra
    /// components, flying at `velocity`.
    template <class... Extra>
    Object& projectile(const std::string& name, glm::vec2 pos, glm::vec2 velocity, ProjectileDef def,
                       int layer = 0) {
        Scene::Batch batch(scene());
        Object& o = scene().create(name);
        o.set_layer(layer);
        o.transform().set_position(pos);
        o.add<Recorder>();
        (o.add<Extra>(), ...);
        o.add<Projectile>(def).set_velocity(velocity);
        return o;
    }
};

} // namespace sk::test
