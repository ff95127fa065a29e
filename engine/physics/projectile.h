#pragma once
// A projectile: an object (copied from a template, with its tag, layer, components and picture)
// that flies without a Box2D body. The world's projectile service keeps its position and velocity,
// moves it each physics step and sweeps its path (a ray, or a circle when it has a radius) against
// Box2D's world on its layer's collision mask, so that it never passes a target between two steps
// at any speed; it writes the position to the object's transform, so pictures and trails follow.
//
// A hit calls on_trigger_enter (trigger projectile, or a sensor hit) or on_collision_enter on the
// projectile's object and on the object hit, each with the other in Contact::other (on the
// projectile's side the collider entry is this component), before the step's stay and exit calls
// (see the contact rules in physics_world.h). Hits of one step come in the order of the path. Stay
// follows while they overlap, exit when they part, so one that flies on through gets one enter.
// The projectile's own components decide what a hit does (remove, blast, pass through).
// Projectiles never meet each other. A projectile moves from the first step after its on_started.
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace sk {

class ProjectileSystem;

struct ProjectileDef {
    /// 0: a point, whose path is a ray; else a circle of this radius.
    float radius = 0.f;
    /// Impulses change the velocity by impulse / mass.
    float mass = 1.f;
    /// Times the world's gravity.
    float gravity_scale = 1.f;
    /// Linear damping as Box2D's: each step the velocity is divided by 1 + step * drag.
    float drag = 0.f;
    /// Trigger projectiles call the trigger hooks and fly on through what they touch. Solid ones
    /// call the collision hooks and stop at the first solid shape they hit, resting against it
    /// until their velocity is set again or it goes away (sensors they cross call trigger hooks).
    bool trigger = true;
};

class Projectile final : public Component, public TransformObserver {
  public:
    explicit Projectile(ProjectileDef def = {}) : def_(def) {}
    ~Projectile() override;

    const ProjectileDef& def() const { return def_; }
    glm::vec2 position() const;
    glm::vec2 velocity() const;
    void set_velocity(glm::vec2 v);
    /// An instantaneous change of momentum: the velocity changes by impulse / mass.
    void add_impulse(glm::vec2 impulse);
    void set_gravity_scale(float g);
    void set_drag(float d);

    /// Joins the world's projectiles at the object's position.
    void on_created() override;
    /// Flies from the next physics step on, when the object's components have all started.
    void on_started() override;
    /// Game code moved the object: the projectile jumps there (no path is swept).
    void transform_changed(Object& moved, Change change) override;

  private:
    friend class ProjectileSystem;

    ProjectileDef def_;
    ProjectileSystem* system_ = nullptr;
    std::uint32_t slot_ = 0xFFFFFFFFu;
    glm::vec2 pending_velocity_{0.f}; // until it joins
};

} // namespace sk
