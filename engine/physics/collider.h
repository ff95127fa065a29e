#pragma once
// The base of the box, circle and polygon colliders: one Box2D fixture on the body of the nearest
// Rigidbody (this object or a parent); an object without one gets a static body of its own.
// Scene data is read when the collider is created; call rebuild() after changing it later.
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/transform.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace sk {

class Rigidbody;
class PhysicsWorld;

/// What every collider shape shares; the defaults are a plain collider's.
struct ColliderDef {
    /// A trigger (sensor) reports overlaps and pushes nothing.
    bool is_trigger = false;
    float friction = 0.4f;
    float bounciness = 0.f;
    float density = 1.f;
    /// Shape offset in the object's local space.
    glm::vec2 offset{0.f};
    /// Met only by projectiles and the world's queries, never by Box2D's bodies: the shape stays out
    /// of Box2D (no fixture), so a crowd of them makes no broad-phase pairs. For hit zones.
    bool projectiles_only = false;
    /// Above 0, friction only against what lies under the shape: a contact whose normal points
    /// down from the shape by at least this share (the cosine of its angle from straight down;
    /// 0.7071 is 45 degrees) grips, any other (a wall the shape slides up) has none. For a foot.
    float grip_below = 0.f;
};

class Collider : public Component, public TransformObserver {
public:
    // Scene data.
    bool is_trigger = false;
    float friction = 0.4f;
    float bounciness = 0.f;
    float density = 1.f;
    /// Shape offset in the object's local space.
    glm::vec2 offset{0.f};
    bool projectiles_only = false;
    float grip_below = 0.f;

    ~Collider() override;

    /// Unique within the run; orders contacts deterministically.
    std::uint64_t collider_id() const { return id_; }
    /// The body this collider is part of (null for a collider with its own static body).
    Rigidbody* attached_rigidbody() const { return rigidbody_; }
    /// Null for a collider kept out of Box2D (projectiles_only).
    b2Fixture* fixture() const { return fixture_; }
    b2Body* body() const;
    void set_trigger(bool on);
    /// Re-makes the fixture from the current scene data, transform and layer.
    void rebuild();

    void on_created() override;
    void on_enabled_changed() override;
    void transform_changed(Object& moved, Change change) override;

protected:
    Collider();
    explicit Collider(const ColliderDef& d);
    /// Builds the shape in body space; `to_body` maps this object's local space into it.
    virtual std::unique_ptr<b2Shape> make_shape(const glm::mat3& to_body) const = 0;

private:
    friend class Rigidbody;
    friend class PhysicsWorld;
    friend class LooseShapes;
    static constexpr std::uint32_t kNoLooseSlot = 0xFFFFFFFFu;
    void destroy_fixture();
    void create_fixture();
    bool wants_fixture() const;

    std::uint64_t id_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* rigidbody_ = nullptr;
    b2Body* own_body_ = nullptr; // static body when no Rigidbody is above
    b2Fixture* fixture_ = nullptr;
    std::uint32_t loose_slot_ = kNoLooseSlot; // its place among the world's loose shapes
};

} // namespace sk
