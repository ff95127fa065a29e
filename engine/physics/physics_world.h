#pragma once
// The Box2D world of a scene, made on first use (scene.service<PhysicsWorld>()), its contacts,
// its queries and its projectiles.
//
// Contact rules (what the trigger and collision hooks of engine/core/component.h rely on):
//  - A pair is two colliders whose shapes touch, or a projectile and a collider it meets. A pair
//    with a sensor or a trigger projectile on a side calls the trigger hooks, else the collision
//    hooks, on each side's object and, when a side's collider belongs to a parent's body, on the
//    body's object too. Contact::other is the other side's object.
//  - Each physics step: every on_fixed_update, one Box2D step, the bodies' poses to their
//    transforms, every projectile moved and swept (its object's transform follows); then enter
//    for each pair that began (Box2D's first, in the order Box2D found them, then the
//    projectiles', each one's hits in the order of its path), then stay for every touching pair
//    (the new ones included), then exit for every pair that ended.
//  - A projectile just made (or moved by hand) meets every shape it starts inside at the start of
//    its path. At an equal point of its path, sensors come before solids: every sensor it starts
//    in hears it before a solid's hook can remove it (a shot made inside an enemy reaches the hit
//    box as well as the body).
//  - A pair found in a step reaches both of its sides, whichever side hears it first: when that
//    side's hook marks its own object for removal, the other side still hears the enter.
//  - An object marked for removal (Scene::remove) hears no further calls and causes no new pair
//    (one bullet, one hit, whatever the order the objects were made in); a pair with a marked side
//    calls no stay.
//  - A side hears exit only for a pair whose enter it heard, and then once: in the exit phase when
//    the shapes part (or a collider is disabled or its object deactivated), or when the other side
//    is removed at the end of the frame, while that side still exists.
//  - Nothing is called inside a Box2D callback: Box2D's begin and end contact only update the
//    records. Hooks may create and remove objects, move bodies and change filters; what that does
//    to pairs shows at the next step. A component made during a step hears nothing before its
//    on_started. While the scene unloads, nothing is called and nothing is recorded.
//  - The queries (raycast, overlap_circle) never return an object marked for removal.
//  - A collider made projectiles_only has no Box2D fixture: projectiles and the queries meet it as
//    any other; a Box2D shape of a layer it meets touches it while they overlap after a step (no
//    crossing between steps is seen), and two of them never touch.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>
#include <glm/vec2.hpp>

#include "engine/core/block_pool.h"
#include "engine/core/service.h"
#include "engine/physics/layers.h"
#include "engine/physics/loose_shapes.h"
#include "engine/physics/physics_world_pairs.h"
#include "engine/physics/projectile_system.h"

class b2World;
class b2Body;

namespace sk {

class Scene;
class Object;
class Collider;
class Rigidbody;
class Projectile;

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
    /// The Box2D filter of an object on `layer`. A layer outside 0-15 is refused: an error in
    /// the log (a failed assertion in debug builds) and a filter that touches nothing.
    b2Filter filter_of(int layer) const;

    /// The first collider that a ray from origin along direction meets within distance, on the
    /// layers of mask. Shapes that contain the origin are not hit.
    std::optional<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                      LayerMask mask = kAllLayers, bool include_triggers = true) const;
    /// Every collider overlapping the circle, once each, in a stable order.
    std::vector<Collider*> overlap_circle(glm::vec2 center, float radius, LayerMask mask = kAllLayers) const;
    /// The same into a list from a pool (the scene's: nothing allocated once it has the room).
    void overlap_circle(glm::vec2 center, float radius, LayerMask mask, PoolVector<Collider*>& out) const;

    b2World& box2d() { return *world_; }
    ProjectileSystem& projectiles() { return projectiles_; }
    /// Pairs touching after the last step.
    std::size_t touching_pairs() const { return pairs_.touching().size(); }

    void fixed_step(float step_seconds) override;
    void object_removing(Object& object) override;
    void object_active_changed(Object& object) override;
    void unloading() override;
    bool is_unloading() const { return unloading_; }

    /// Used by colliders: a collider goes, or loses its body; its pairs go without calls.
    void forget_collider(const Collider& c);
    /// Used by colliders kept out of Box2D, and by bodies that move them.
    LooseShapes& loose_shapes() { return loose_; }
    /// Used by bodies with `sweep`: each step they also touch what a ray along their move crosses.
    void add_swept(Rigidbody& rb);
    void remove_swept(const Rigidbody& rb);

  private:
    friend class ProjectileSystem;
    enum class Phase { Enter, Stay, Exit };

    class Listener final : public b2ContactListener {
      public:
        explicit Listener(PhysicsWorld& w) : world_(w) {}
        void BeginContact(b2Contact* contact) override;
        void EndContact(b2Contact* contact) override;
        /// A collider with grip_below grips only what is under it, step by step.
        void PreSolve(b2Contact* contact, const b2Manifold* old_manifold) override;

      private:
        PhysicsWorld& world_;
    };

    bool touching_now(const ContactPair& p) const { return p.contacts > 0 || p.seen_step == step_; }
    void mark_dirty(std::uint32_t i);
    void sync_poses();
    void sweep_bodies();
    /// Box2D's shapes on the layers the loose shapes meet, tested against them.
    void touch_loose();
    void settle_dirty();
    void read_manifold(ContactPair& p) const;
    /// A projectile meets a collider this step: the pair is touched, and its enter sent if new.
    void projectile_touches(Projectile& projectile, Collider& collider, bool trigger, glm::vec2 point,
                            glm::vec2 normal);
    /// The pairs of a projectile that it did not meet this step end; whether some go on.
    bool projectile_moved_on(Projectile& projectile);
    void dispatch(std::uint32_t i, Phase phase);
    void send(std::uint32_t i, int side, Phase phase);
    /// A side's collider object (t 0) or the object of its collider's body when that is another.
    Object* target(const ContactPair& p, int side, int t) const;
    /// Some side would hear this step's stay (or a late enter).
    bool wants_stay(std::uint32_t i) const;
    /// Exits for the other sides of a removed side's pairs, then the pairs go.
    void end_pairs_of(const Component& side);

    Scene& scene_;
    std::unique_ptr<b2World> world_;
    Listener listener_;
    LayerMask matrix_[kLayerCount];
    ContactPairs pairs_;
    LooseShapes loose_;
    ProjectileSystem projectiles_;
    std::uint32_t step_ = 1;
    std::vector<PairRef> dirty_;
    std::vector<PairRef> entered_;
    std::vector<PairRef> exited_;
    std::vector<Rigidbody*> swept_;
    IndexTable swept_at_; // (body, 0) -> its place in swept_
    std::vector<b2Fixture*> ray_hits_;
    bool unloading_ = false;
};

} // namespace sk
