#pragma once
// The enemies' obstacle rays. Every enemy casts two short rays a physics step on its ground
// layers, from its centre, and late waves crowd enemies together (they pass through one another),
// so a ray through the world's tree would visit the whole crowd around it: a step would cost the
// square of the enemies. This scene service keeps the few colliders on the rays' layers instead
// and tests a ray against those alone, so a step costs in proportion to the enemies.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"
#include "engine/physics/layers.h"

class b2Fixture;

namespace sk {
class Collider;
class PhysicsWorld;
class Scene;
} // namespace sk

namespace sk::game {

class ObstacleRays final : public SceneService {
  public:
    explicit ObstacleRays(Scene& scene);
    ObstacleRays(const ObstacleRays&) = delete;
    ObstacleRays& operator=(const ObstacleRays&) = delete;

    /// True when the ray from origin along the unit direction meets, within distance, a collider
    /// on one of the mask's layers (triggers included) whose object is not marked for removal.
    /// Shapes that contain the origin are not met, as with PhysicsWorld::raycast.
    bool meets(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask);

    // The lists are made again after every step and whenever colliders come or go.
    void fixed_step(float) override { stale_ = true; }
    void object_removing(Object&) override { stale_ = true; }
    void object_active_changed(Object&) override { stale_ = true; }

  private:
    struct Entry {
        const Collider* collider;
        b2Fixture* fixture;
        int child;
    };
    // A list per mask asked for (a handful); made stale lists are refilled in place, so that a
    // step allocates nothing once they have grown.
    struct List {
        LayerMask mask;
        bool made;
        std::vector<Entry> entries;
    };
    const std::vector<Entry>& on_layers(LayerMask mask);

    PhysicsWorld& world_;
    std::vector<List> lists_;
    bool stale_ = true;
    std::int32_t proxies_ = -1;
};

} // namespace sk::game
