#pragma once
// A Box2D body for an object. Scene data (type, mass, gravity scale, damping...) is read when the
// body is made, on creation; setters change a live body directly. The body's pose is written back
// to the object's transform after every physics step, and moving the transform moves the body.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

class b2Body;

namespace sk {

class Collider;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

/// What a body is made from; every field has the default a plain `Rigidbody` gets.
struct RigidbodyDef {
    BodyType type = BodyType::Dynamic;
    /// The body's mass, whatever its shapes' areas (0 lets the shapes' density decide).
    float mass = 1.f;
    float gravity_scale = 1.f;
    /// Linear drag per second.
    float linear_damping = 0.f;
    float angular_damping = 0.05f;
    bool fixed_rotation = false;
    /// Continuous collision against other solid bodies (fast solid bodies).
    bool continuous = false;
    /// Fast triggers: each step also reports what a ray from the last position to the new one
    /// crosses, so a small sensor never skips a thin target between steps.
    bool sweep = false;
};

class Rigidbody final : public Component, public TransformObserver {
public:
    // Scene data, read when the body is made.
    BodyType type = BodyType::Dynamic;
    /// The body's mass, whatever its shapes' areas (0 lets the shapes' density decide).
    float mass = 1.f;
    float gravity_scale = 1.f;
    float linear_damping = 0.f;
    float angular_damping = 0.05f;
    bool fixed_rotation = false;
    /// Continuous collision against other solid bodies (fast solid projectiles).
    bool continuous = false;
    /// Fast triggers: each step also reports what a ray from the last position to the new one
    /// crosses, so a small sensor never skips a thin target between steps.
    bool sweep = false;

    Rigidbody() = default;
    explicit Rigidbody(BodyType t) : type(t) {}
    explicit Rigidbody(const RigidbodyDef& d)
        : type(d.type), mass(d.mass), gravity_scale(d.gravity_scale), linear_damping(d.linear_damping),
          angular_damping(d.angular_damping), fixed_rotation(d.fixed_rotation), continuous(d.continuous),
          sweep(d.sweep) {}
    ~Rigidbody() override;

    glm::vec2 velocity() const;
    void set_velocity(glm::vec2 v);
    float angular_velocity() const; // degrees per second
    void set_angular_velocity(float degrees_per_second);
    /// An instantaneous change of momentum (mass times velocity) at the centre of mass.
    void add_impulse(glm::vec2 impulse);
    void add_force(glm::vec2 force);
    glm::vec2 position() const;
    /// Moves the body (and its object) directly, with no velocity change.
    void move_position(glm::vec2 p);
    float rotation() const; // degrees
    void set_rotation(float degrees);
    void set_gravity_scale(float g);
    void set_linear_damping(float d);
    void set_type(BodyType t);
    float body_mass() const;

    b2Body* body() const { return body_; }
    /// Makes the body now if it does not exist yet (a collider may be created first).
    b2Body* ensure_body();
    const PoolVector<Collider*>& colliders() const { return colliders_; }

    void on_created() override;
    void on_enabled_changed() override;
    void transform_changed(Object& moved, Change change) override;

private:
    friend class Collider;
    friend class PhysicsWorld;
    void attach(Collider& c);
    void detach(Collider& c);
    void refresh_mass();
    /// Its loose shapes (if any) are listed again before the next question.
    void carried_moved();

    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // In the scene's pool once the body is made: a body made or gone frees no block of its own.
    PoolVector<Collider*> colliders_; // those with a fixture on the body
    PoolVector<Collider*> members_;   // every collider that points to this body
    glm::vec2 pending_velocity_{0.f};
    float pending_angular_ = 0.f;
    glm::vec2 sweep_from_{0.f};
};

} // namespace sk
