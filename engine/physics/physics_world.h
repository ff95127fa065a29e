#pragma once
// The Box2D world of a scene, made on first use (scene.service<PhysicsWorld>()).
//
// Each physics step: Box2D steps, body poses go back to the transforms, then contacts are compared
// with the last step's and dispatched: enter for new pairs, stay for every touching pair (the new
// ones included), exit for ended ones. A trigger pair (either side a sensor) calls the trigger
// hooks, a solid pair the collision hooks, on the collider's object and, when the body belongs to
// a parent, on the body's object too. Nothing is dispatched inside Box2D callbacks, and nothing to
// or about an object marked for removal.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"
#include "engine/physics/layers.h"

class b2World;
class b2Body;

namespace sk {

class Scene;
class Object;
class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    glm::vec2 point{0.f};
    glm::vec2 normal{0.f};
    float distance = 0.f;
};

class PhysicsWorld final : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void set_gravity(glm::vec2 g);
    glm::vec2 gravity() const;

    /// Whether objects of two layers touch at all (both ways). All pairs touch at first.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    LayerMask collision_mask(int layer) const;

    /// The first collider that a ray from origin along direction meets within distance, on the
    /// layers of mask. Shapes that contain the origin are not hit.
    std::optional<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                      LayerMask mask = kAllLayers, bool include_triggers = true) const;
    /// Every collider overlapping the circle, once each, in a stable order.
    std::vector<Collider*> overlap_circle(glm::vec2 center, float radius, LayerMask mask = kAllLayers) const;

    b2World& box2d() { return *world_; }
    std::size_t touching_pairs() const { return pairs_.size(); }

    void fixed_step(float step_seconds) override;
    void object_removing(Object& object) override;
    void object_active_changed(Object& object) override;
    void unloading() override { unloading_ = true; }

    /// Used by colliders: a collider's fixture went away (its pairs end next step).
    void forget_collider(const Collider& c);
    void add_swept(Rigidbody& rb);
    void remove_swept(const Rigidbody& rb);

private:
    struct Pair {
        std::uint64_t key_a, key_b; // collider ids, a < b
        Collider* a;
        Collider* b;
        bool trigger;
        glm::vec2 point;
        glm::vec2 normal; // from a towards b
        bool operator<(const Pair& o) const { return key_a != o.key_a ? key_a < o.key_a : key_b < o.key_b; }
        bool same(const Pair& o) const { return key_a == o.key_a && key_b == o.key_b; }
    };
    enum class Phase { Enter, Stay, Exit };

    void sync_poses();
    void collect_pairs();
    void collect_swept();
    void dispatch(const Pair& p, Phase phase);
    void send(Collider& self, Collider& other, const Pair& p, bool self_is_a, Phase phase);

    Scene& scene_;
    std::unique_ptr<b2World> world_;
    LayerMask matrix_[kLayerCount];
    std::vector<Pair> pairs_;  // touching after the last step, sorted
    std::vector<Pair> next_;
    std::vector<Rigidbody*> swept_;
    bool unloading_ = false;
};

} // namespace sk
