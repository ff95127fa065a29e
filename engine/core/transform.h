#pragma once
// Position, rotation about z (degrees) and scale of an object, relative to its parent.
// A negative x scale mirrors the object and everything under it.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/block_pool.h"

namespace sk {

class Object;

/// Told when an object's world placement changes because game code set its transform or the
/// transform of one of its parents (physics bodies and shapes follow). Not told when a physics
/// body writes its own pose back.
class TransformObserver {
public:
    enum class Change { Placement, Scale };
    virtual ~TransformObserver() = default;
    /// `moved` is the object whose transform was set: the observed one or one of its parents.
    virtual void transform_changed(Object& moved, Change change) = 0;
};

class Transform final {
public:
    /// Its lists come from the scene's pool.
    Transform(Object& owner, BlockPool& pool)
        : owner_(&owner), children_(PoolAllocator<Object*>(pool)),
          observers_(PoolAllocator<TransformObserver*>(pool)) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    glm::vec3 local_position() const { return local_position_; }
    void set_local_position(glm::vec3 p);
    float local_rotation() const { return local_rotation_; }
    void set_local_rotation(float degrees);
    glm::vec3 local_scale() const { return local_scale_; }
    void set_local_scale(glm::vec3 s);

    glm::vec3 position() const;
    void set_position(glm::vec3 world);
    void set_position(glm::vec2 world) { set_position(glm::vec3(world, position().z)); }
    /// World rotation in degrees, in (-180, 180].
    float rotation() const;
    void set_rotation(float world_degrees);
    /// World scale; its x is negative when an odd number of the chain mirrors.
    glm::vec2 lossy_scale() const;

    /// The 2D affine world matrix (parent chain times translate, rotate, scale).
    glm::mat3 world_matrix() const;
    glm::mat3 local_matrix() const;
    glm::vec2 transform_point(glm::vec2 local) const;
    glm::vec2 inverse_transform_point(glm::vec2 world) const;
    /// The world direction of the local +x axis (mirroring included).
    glm::vec2 right() const;

    Object* parent() const { return parent_; }
    /// Reparents; keeps the world placement when keep_world is true.
    void set_parent(Object* parent, bool keep_world = true);
    const PoolVector<Object*>& children() const { return children_; }

    /// Used by the physics layer to write a body's pose: the observers of this object are not
    /// told (the body is where the pose came from), those of its children are.
    void set_pose_from_body(glm::vec2 world_position, float world_degrees);
    /// Any number of observers; each must remove itself before it goes.
    void add_observer(TransformObserver* o);
    void remove_observer(TransformObserver* o);

private:
    friend class Scene;
    /// For an object that goes: leaves the parent's list, tells nobody.
    void unlink_parent();
    void notify(TransformObserver::Change change);
    void notify_children(Object& moved, TransformObserver::Change change);
    /// This transform is observed: every parent above it learns that something below is.
    void mark_observed_above();

    Object* owner_;
    Object* parent_ = nullptr;
    PoolVector<Object*> children_;
    glm::vec3 local_position_{0.f};
    float local_rotation_ = 0.f;
    glm::vec3 local_scale_{1.f};
    PoolVector<TransformObserver*> observers_;
    /// Some transform below has (or had) an observer; until then a move tells no child, whose
    /// objects would each be read from far off in memory (a shot's picture child, every step).
    bool observed_below_ = false;
};

} // namespace sk
