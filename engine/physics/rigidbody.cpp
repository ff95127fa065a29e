/*
 * Ties one Box2D body to a scene object and keeps it in step with the object's transform, enabled
 * state and mass. The body is made lazily by ensure_body(); until then the velocity setters store
 * pending values, which the body definition picks up. Placement changes arrive through the
 * transform observer, so position and rotation setters go through the transform instead of
 * touching the body. Angles are degrees on this side and radians in Box2D.
 */
#include "engine/physics/rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace sk {

namespace {
constexpr float kDegToRad = b2_pi / 180.f;
b2BodyType to_b2(BodyType t) {
    switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}
} // namespace

// Without a body there is nothing to undo, since world_ and the observer are set up in
// ensure_body() along with it.
Rigidbody::~Rigidbody() {
    if (!body_)
        return;
    // Every collider that points here forgets the body, with a fixture or without one (a child
    // on an inactive object, a disabled collider), whichever of the two goes first.
    for (Collider* c : members_) {
        world_->loose_shapes().remove(*c);
        c->fixture_ = nullptr; // destroyed with the body
        c->rigidbody_ = nullptr;
        world_->forget_collider(*c);
    }
    world_->remove_swept(*this);
    if (!world_->is_unloading()) // else the world goes whole after the objects
        world_->box2d().DestroyBody(body_);
    transform().remove_observer(this);
}

b2Body* Rigidbody::ensure_body() {
    if (body_)
        return body_;
    world_ = &scene().service<PhysicsWorld>();
    // Swapping in pool-backed vectors replaces the contents, so it happens just while both lists
    // are empty; a collider already listed would otherwise be lost.
    if (colliders_.empty() && members_.empty()) {
        colliders_ = PoolVector<Collider*>(PoolAllocator<Collider*>(scene().pool()));
        members_ = PoolVector<Collider*>(PoolAllocator<Collider*>(scene().pool()));
    }
    b2BodyDef def;
    def.type = to_b2(type);
    glm::vec3 p = transform().position();
    def.position.Set(p.x, p.y);
    def.angle = transform().rotation() * kDegToRad;
    def.linearVelocity = to_b2(pending_velocity_);
    def.angularVelocity = pending_angular_ * kDegToRad;
    def.gravityScale = gravity_scale;
    def.linearDamping = linear_damping;
    def.angularDamping = angular_damping;
    def.fixedRotation = fixed_rotation;
    def.bullet = continuous;
    def.enabled = object().active_in_hierarchy() && enabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
    // Observing starts after the pose has been read into the body; the destructor takes this
    // registration back.
    transform().add_observer(this);
    if (sweep)
        world_->add_swept(*this);
    return body_;
}

void Rigidbody::on_created() { ensure_body(); }

void Rigidbody::on_enabled_changed() {
    if (body_) {
        body_->SetEnabled(enabled() && object().active_in_hierarchy());
        carried_moved();
    }
}

void Rigidbody::transform_changed(Object&, Change change) {
    if (!body_ || change != Change::Placement)
        return;
    glm::vec3 p = transform().position();
    body_->SetTransform(b2Vec2(p.x, p.y), transform().rotation() * kDegToRad);
    // SetTransform does not wake a sleeping body, which would then hang where it was put.
    body_->SetAwake(true);
    carried_moved();
}

// One loose shape among the members is enough to mark the whole set as moved, so the search stops
// at the first.
void Rigidbody::carried_moved() {
    LooseShapes& loose = world_->loose_shapes();
    for (const Collider* c : members_)
        if (loose.holds(*c)) {
            loose.moved();
            return;
        }
}

void Rigidbody::attach(Collider& c) {
    colliders_.push_back(&c);
    refresh_mass();
}

// Box2D recomputes mass from densities when a fixture goes, so call this after the fixture is
// destroyed, or the scene's mass is overwritten.
void Rigidbody::detach(Collider& c) {
    std::erase(colliders_, &c);
    refresh_mass();
}

// Starts from the mass the shapes' densities give, then rescales it. Shapes weighing 4 with
// inertia 2 and a wanted mass of 1 give factor 0.25 and inertia 0.5. Static and kinematic bodies
// are left alone.
void Rigidbody::refresh_mass() {
    if (!body_ || body_->GetType() != b2_dynamicBody)
        return;
    body_->ResetMassData();
    if (mass <= 0.f)
        return;
    b2MassData md;
    body_->GetMassData(&md);
    // Keep the shapes' centre and inertia shape, but at the mass the scene asked for.
    float factor = md.mass > 0.f ? mass / md.mass : 0.f;
    // Massless shapes leave nothing to scale, so a small positive inertia stands in: mass 2 gives
    // 0.2.
    md.I = factor > 0.f ? md.I * factor : mass * 0.1f;
    if (md.mass <= 0.f)
        md.center.SetZero();
    md.mass = mass;
    body_->SetMassData(&md);
}

glm::vec2 Rigidbody::velocity() const {
    if (!body_)
        return pending_velocity_;
    return to_glm(body_->GetLinearVelocity());
}

void Rigidbody::set_velocity(glm::vec2 v) {
    if (!body_) {
        pending_velocity_ = v;
        return;
    }
    body_->SetLinearVelocity(to_b2(v));
}

float Rigidbody::angular_velocity() const {
    return body_ ? body_->GetAngularVelocity() / kDegToRad : pending_angular_;
}

void Rigidbody::set_angular_velocity(float d) {
    if (!body_) {
        pending_angular_ = d;
        return;
    }
    body_->SetAngularVelocity(d * kDegToRad);
}

// Makes the body first if needed, so an early impulse is not lost; the true flag wakes a sleeping
// body.
void Rigidbody::add_impulse(glm::vec2 impulse) {
    if (b2Body* b = ensure_body())
        b->ApplyLinearImpulseToCenter(to_b2(impulse), true);
}

void Rigidbody::add_force(glm::vec2 force) {
    if (b2Body* b = ensure_body())
        b->ApplyForceToCenter(to_b2(force), true);
}

glm::vec2 Rigidbody::position() const {
    if (!body_)
        return glm::vec2(transform().position());
    return to_glm(body_->GetPosition());
}

void Rigidbody::move_position(glm::vec2 p) { transform().set_position(p); }

float Rigidbody::rotation() const { return body_ ? body_->GetAngle() / kDegToRad : transform().rotation(); }

void Rigidbody::set_rotation(float degrees) { transform().set_rotation(degrees); }

void Rigidbody::set_gravity_scale(float g) {
    gravity_scale = g;
    if (body_)
        body_->SetGravityScale(g);
}

void Rigidbody::set_linear_damping(float d) {
    linear_damping = d;
    if (body_)
        body_->SetLinearDamping(d);
}

void Rigidbody::set_type(BodyType t) {
    type = t;
    if (body_) {
        body_->SetType(to_b2(t));
        // SetType resets the mass to what the densities give, so the scene's mass is applied
        // again.
        refresh_mass();
    }
}

float Rigidbody::body_mass() const { return body_ ? body_->GetMass() : mass; }

} // namespace sk
