/*
 * Ties a collider to Box2D. on_created picks the body, the nearest Rigidbody's or a static one of
 * its own; create_fixture then builds the shape in that body's frame and makes a fixture or hands
 * the shape to the world's loose shapes, and destroy_fixture undoes either. Later changes go
 * through rebuild, except that a placement change may only move the static body or need nothing at
 * all.
 */
#include "engine/physics/collider.h"

#include <atomic>
#include <box2d/box2d.h>
#include <cmath>
#include <glm/mat3x3.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sim_math.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sk {

namespace {
std::atomic<std::uint64_t> next_collider_id{1};
constexpr float kDegToRad = b2_pi / 180.f;

// The body's frame: its world position and rotation, without scale.
glm::mat3 body_frame(const b2Body& b) {
    float c = sim::cos(b.GetAngle()), s = sim::sin(b.GetAngle());
    glm::mat3 m(1.f);
    // glm matrices are indexed by column: the first two are the rotated axes, the third the
    // translation.
    m[0] = {c, s, 0.f};
    m[1] = {-s, c, 0.f};
    m[2] = {b.GetPosition().x, b.GetPosition().y, 1.f};
    return m;
}
} // namespace

Collider::Collider() : id_(next_collider_id++) {}

Collider::Collider(const ColliderDef& d)
    : is_trigger(d.is_trigger), friction(d.friction), bounciness(d.bounciness), density(d.density),
      offset(d.offset), projectiles_only(d.projectiles_only), grip_below(d.grip_below),
      id_(next_collider_id++) {}

Collider::~Collider() {
    // While the scene unloads the Box2D world goes whole after the objects: nothing to take out.
    if (world_ && world_->is_unloading()) {
        // With both handles null, the steps below make no Box2D calls for them.
        fixture_ = nullptr;
        own_body_ = nullptr;
    }
    // Has to come before the body goes: DestroyBody frees the body's fixtures too, which would
    // leave fixture_ dangling.
    destroy_fixture();
    if (own_body_) {
        world_->box2d().DestroyBody(own_body_);
        own_body_ = nullptr;
    }
    if (world_)
        world_->forget_collider(*this);
    if (rigidbody_)
        std::erase(rigidbody_->members_, this);
    if (world_)
        transform().remove_observer(this);
}

b2Body* Collider::body() const { return rigidbody_ ? rigidbody_->body() : own_body_; }

bool Collider::wants_fixture() const {
    return enabled() && object().active_in_hierarchy() && !object().marked_for_removal();
}

void Collider::on_created() {
    world_ = &scene().service<PhysicsWorld>();
    rigidbody_ = object().get_in_parent<Rigidbody>();
    if (rigidbody_) {
        // create_fixture below gives up without a body, so the Rigidbody's must exist by then.
        rigidbody_->ensure_body();
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        glm::vec3 p = transform().position();
        def.position.Set(p.x, p.y);
        def.angle = transform().rotation() * kDegToRad;
        // Zero makes rigidbody_of return null for this body.
        def.userData.pointer = 0;
        own_body_ = world_->box2d().CreateBody(&def);
    }
    if (rigidbody_)
        rigidbody_->members_.push_back(this);
    transform().add_observer(this);
    create_fixture();
}

void Collider::create_fixture() {
    // An existing fixture is left as it is, so a caller wanting a new one destroys the old one
    // first, as rebuild does.
    if (fixture_ || !world_ || !wants_fixture())
        return;
    b2Body* b = body();
    if (!b)
        return;
    // Local to world, then world to body. The body frame has no scale, so the object's scale ends
    // up in the shape: with the body at x 10 and an unrotated object at x 12 scaled by 2, local x
    // 0.5 is world 13 and body 3.
    glm::mat3 to_body = glm::inverse(body_frame(*b)) * transform().world_matrix();
    std::unique_ptr<b2Shape> shape = make_shape(to_body);
    if (!shape)
        return;
    if (projectiles_only) {
        // The loose shapes take over the shape; fixture_ stays null and the Rigidbody is not told.
        world_->loose_shapes().add(*this, *b, std::move(shape));
        return;
    }
    b2FixtureDef def;
    // CreateFixture clones the shape, so ours may be freed when this function returns.
    def.shape = shape.get();
    def.isSensor = is_trigger;
    def.friction = friction;
    def.restitution = bounciness;
    def.density = density;
    def.filter = world_->filter_of(object().layer());
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = b->CreateFixture(&def);
    if (rigidbody_)
        rigidbody_->attach(*this);
}

void Collider::destroy_fixture() {
    // Does nothing for a collider that holds no loose slot, so both kinds can pass through here.
    if (world_)
        world_->loose_shapes().remove(*this);
    if (!fixture_)
        return;
    if (b2Body* b = body())
        b->DestroyFixture(fixture_);
    fixture_ = nullptr;
    if (rigidbody_)
        rigidbody_->detach(*this);
}

void Collider::rebuild() {
    if (!world_)
        return;
    // The static body must be in place first, because create_fixture measures the shape against
    // the body's current frame.
    if (own_body_) {
        glm::vec3 p = transform().position();
        own_body_->SetTransform(b2Vec2(p.x, p.y), transform().rotation() * kDegToRad);
        own_body_->SetEnabled(object().active_in_hierarchy());
        world_->loose_shapes().moved();
    }
    destroy_fixture();
    create_fixture();
}

void Collider::set_trigger(bool on) {
    is_trigger = on;
    // The flag is switched on the live fixture or loose shape, with no rebuild.
    if (fixture_)
        fixture_->SetSensor(on);
    else if (world_)
        world_->loose_shapes().set_trigger(*this, on);
}

void Collider::on_enabled_changed() { rebuild(); }

void Collider::transform_changed(Object& moved, Change change) {
    if (own_body_ && change == Change::Placement) {
        glm::vec3 p = transform().position();
        own_body_->SetTransform(b2Vec2(p.x, p.y), transform().rotation() * kDegToRad);
        world_->loose_shapes().moved();
        return;
    }
    if (rigidbody_ && change == Change::Placement) {
        // The body carries its shapes: only a move between the body's object and this one
        // changes where the shape sits on the body.
        for (const Object* o = &rigidbody_->object(); o; o = o->transform().parent())
            if (o == &moved)
                return;
    }
    rebuild();
}

} // namespace sk
