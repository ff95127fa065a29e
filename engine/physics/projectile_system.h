#pragma once
// The projectile service of a physics world (PhysicsWorld::projectiles()): every Projectile's
// flight in one plain array, moved and swept once per physics step. Joining and leaving cost O(1)
// (a leaving slot takes the last one's place).
#include <cstdint>
#include <limits>
#include <vector>

#include <box2d/b2_collision.h>
#include <glm/vec2.hpp>

#include "engine/physics/sweep_index.h"

class b2Body;
class b2Shape;

namespace sk {

class PhysicsWorld;
class Projectile;
class Collider;

class ProjectileSystem final {
  public:
    explicit ProjectileSystem(PhysicsWorld& world) : world_(world) {
        candidates_.reserve(64);
        hits_.reserve(32);
        pending_.reserve(256);
        flights_.reserve(512);
    }
    ProjectileSystem(const ProjectileSystem&) = delete;
    ProjectileSystem& operator=(const ProjectileSystem&) = delete;

    std::size_t size() const { return flights_.size(); }
    /// From how many moving shots a step on the sweeps look up shapes by layer (SweepIndex) rather
    /// than in Box2D's tree; both find the same hits in the same order.
    void set_sweep_index_from(std::size_t shots) { index_from_ = shots; }

    /// A shape part near a step's path: a Box2D fixture's or a loose shape's.
    struct Candidate {
        const b2Shape* shape;
        const b2Body* body;
        int child;
        Collider* collider;
        bool sensor;
        b2AABB bounds; // the shape's own box
    };

  private:
    friend class Projectile;
    friend class PhysicsWorld;

    struct Flight {
        glm::vec2 position{0.f};
        glm::vec2 velocity{0.f};
        float radius = 0.f;
        float inv_mass = 1.f;
        float gravity_scale = 1.f;
        float drag = 0.f;
        Projectile* owner = nullptr;
        bool trigger = true;
        /// Stopped against a solid shape; stays until its velocity is set or the shape goes.
        bool resting = false;
        /// Not swept yet since it joined or jumped: what it starts inside counts as hit.
        bool fresh = true;
        /// Its components have started; until then it waits where it was made.
        bool ready = false;
        /// It may have pairs (false: none, so the step need not look them up).
        bool paired = false;
        /// Without a parent, the object's world rotation follows from its local rotation and
        /// scale alone: the last ones seen and the rotation worked out from them (a trigonometric
        /// round trip saved each step).
        float seen_rotation = std::numeric_limits<float>::quiet_NaN();
        glm::vec2 seen_scale{0.f};
        float world_rotation = 0.f;
    };
    /// One shape met on a step's path (fraction along it), or overlapped where it ends.
    struct Hit {
        Collider* collider;
        float fraction;
        glm::vec2 point;
        glm::vec2 normal; // out of the shape hit
        bool on_path;
        bool sensor;
    };

    std::uint32_t add(Projectile& p);
    void remove(Projectile& p);
    Flight& flight(const Projectile& p);
    const Flight& flight(const Projectile& p) const;

    /// Moves and sweeps the first `count` flights (the object transforms follow) and queues what
    /// each one met, in the order of its path.
    void move(float dt, std::size_t count);
    /// The queued hits become pairs (enter calls for new ones); pairs not met again end.
    void deliver();
    void find_hits(const Flight& f, glm::vec2 from, glm::vec2 to, float radius);

    /// A hit queued by move() for deliver().
    struct Pending {
        Projectile* owner;
        Collider* collider;
        glm::vec2 point;
        glm::vec2 normal;
        bool trigger;
    };

    PhysicsWorld& world_;
    std::vector<Flight> flights_;
    std::vector<Pending> pending_;
    std::size_t moved_ = 0;
    std::vector<Candidate> candidates_;
    std::vector<Hit> hits_;
    SweepIndex index_;
    bool use_index_ = false;
    std::size_t index_from_ = 64;
};

} // namespace sk
