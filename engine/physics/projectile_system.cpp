#include "engine/physics/projectile_system.h"

#include <algorithm>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/physics/b2_convert.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"

namespace sk {

namespace {

constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
constexpr std::size_t kAhead = 4;
constexpr std::size_t kLine = 64;

// The broad phase's own query, inlined: each shape part it finds that the projectile's layer can
// meet, in the order b2World::QueryAABB would report it, without a virtual call for each. In a
// crowd most parts are of layers it passes through (an enemy's shot among enemies): they go here,
// before they are kept.
struct Gather {
    const b2BroadPhase* broad_phase;
    std::vector<ProjectileSystem::Candidate>* out;
    std::uint16_t category;
    std::uint16_t mask;
    bool QueryCallback(int32 proxy_id) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broad_phase->GetUserData(proxy_id));
        b2Fixture* fixture = proxy->fixture;
        const b2Filter& filter = fixture->GetFilterData();
        if ((mask & filter.categoryBits) != 0 && (filter.maskBits & category) != 0) {
            ProjectileSystem::Candidate c{fixture->GetShape(),  fixture->GetBody(),  proxy->childIndex,
                                          collider_of(fixture), fixture->IsSensor(), {}};
            c.shape->ComputeAABB(&c.bounds, c.body->GetTransform(), c.child);
            out->push_back(c);
        }
        return true;
    }
};

// Whether the path from `from` along `path` passes within `margin` of the box (a slab test).
bool path_meets(glm::vec2 from, glm::vec2 path, const b2AABB& box, float margin) {
    float t0 = 0.f, t1 = 1.f;
    const float lower[2] = {box.lowerBound.x - margin, box.lowerBound.y - margin};
    const float upper[2] = {box.upperBound.x + margin, box.upperBound.y + margin};
    for (int axis = 0; axis < 2; ++axis) {
        const float start = from[axis], d = path[axis];
        if (std::abs(d) < 1e-12f) {
            if (start < lower[axis] || start > upper[axis])
                return false;
            continue;
        }
        float a = (lower[axis] - start) / d, b = (upper[axis] - start) / d;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

std::uint32_t ProjectileSystem::add(Projectile& p) {
    if (p.slot_ != kNoSlot)
        return p.slot_;
    const ProjectileDef& def = p.def();
    Flight f;
    f.position = glm::vec2(p.transform().position());
    f.velocity = p.pending_velocity_;
    f.radius = std::max(def.radius, 0.f);
    f.inv_mass = def.mass > 0.f ? 1.f / def.mass : 1.f;
    f.gravity_scale = def.gravity_scale;
    f.drag = def.drag;
    f.trigger = def.trigger;
    f.owner = &p;
    (void)world_.filter_of(p.object().layer()); // a layer outside 0-15 is reported here, once
    p.slot_ = static_cast<std::uint32_t>(flights_.size());
    flights_.push_back(f);
    return p.slot_;
}

void ProjectileSystem::remove(Projectile& p) {
    if (p.slot_ == kNoSlot)
        return;
    const std::uint32_t slot = p.slot_;
    if (slot + 1 != flights_.size()) {
        flights_[slot] = flights_.back();
        flights_[slot].owner->slot_ = slot;
    }
    flights_.pop_back();
    p.slot_ = kNoSlot;
}

ProjectileSystem::Flight& ProjectileSystem::flight(const Projectile& p) {
    return flights_[p.slot_];
}
const ProjectileSystem::Flight& ProjectileSystem::flight(const Projectile& p) const {
    return flights_[p.slot_];
}

void ProjectileSystem::find_hits(const Flight& f, glm::vec2 from, glm::vec2 to, float radius) {
    hits_.clear();
    candidates_.clear();
    const Object& self = f.owner->object();
    const int layer = self.layer();
    const std::uint16_t category = static_cast<std::uint16_t>(layer_bit(layer));
    const std::uint16_t mask = static_cast<std::uint16_t>(world_.collision_mask(layer));
    if (category == 0 || mask == 0)
        return;

    const float reach = radius + b2_linearSlop;
    b2AABB box;
    box.lowerBound.Set(std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach);
    box.upperBound.Set(std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach);
    if (use_index_) {
        index_.query(box, category, mask, [&](const SweepIndex::Part& p) {
            candidates_.push_back({p.shape, p.body, p.child, p.collider, p.sensor, p.box});
        });
    } else {
        const b2BroadPhase& broad_phase = world_.box2d().GetContactManager().m_broadPhase;
        Gather gather{&broad_phase, &candidates_, category, mask};
        broad_phase.Query(&gather, box);
    }
    // Loose shapes on the layers it meets (the layer matrix holds both ways).
    world_.loose_.query_any_order(
        box, mask, [&](const LooseShapes::Entry& e, std::uint32_t child, const b2AABB& bounds) {
            candidates_.push_back(
                {e.shape.get(), e.body, static_cast<int>(child), e.collider, e.trigger, bounds});
        });
    if (candidates_.empty())
        return;

    const glm::vec2 path = to - from;
    const bool moving = path.x * path.x + path.y * path.y > 1e-12f;
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at_from, at_to;
    // Unturned, without b2Rot::Set's sinf and cosf (engine/core/sim_math.h says why).
    at_from.p = to_b2(from);
    at_from.q.SetIdentity();
    at_to.p = to_b2(to);
    at_to.q.SetIdentity();

    // Every hit lies on the path within the circle's radius and Box2D's skins of the shape's box.
    const float margin = reach + 4.f * b2_linearSlop;
    for (const Candidate& candidate : candidates_) {
        // The broad phase's boxes are fattened (and stretched ahead of moving bodies): most
        // candidates fail against the shape's own box, and a slanting path misses many boxes
        // that meet its own, before any look at the shape, its body or its collider.
        const b2AABB& bounds = candidate.bounds;
        if (!b2TestOverlap(bounds, box) || !path_meets(from, path, bounds, margin))
            continue;
        Collider* collider = candidate.collider;
        if (!collider)
            continue;
        const b2Shape* shape = candidate.shape;
        const b2Transform& xf = candidate.body->GetTransform();
        const int child = candidate.child;
        auto near = [&](glm::vec2 at) {
            return at.x + reach >= bounds.lowerBound.x && at.x - reach <= bounds.upperBound.x &&
                   at.y + reach >= bounds.lowerBound.y && at.y - reach <= bounds.upperBound.y;
        };
        const bool sensor = candidate.sensor;
        Hit hit{collider, 0.f, from, glm::vec2(0.f), true, sensor};
        bool found = false;
        if (moving && radius <= 0.f) {
            b2RayCastInput in;
            in.p1 = to_b2(from);
            in.p2 = to_b2(to);
            in.maxFraction = 1.f;
            b2RayCastOutput out;
            if (shape->RayCast(&out, in, xf, child)) {
                hit.fraction = out.fraction;
                hit.point = from + path * out.fraction;
                hit.normal = to_glm(out.normal);
                found = true;
            }
        } else if (moving) {
            b2ShapeCastInput in;
            in.proxyA.Set(shape, child);
            in.proxyB.Set(&circle, 0);
            in.transformA = xf;
            in.transformB = at_from;
            in.translationB = to_b2(path);
            b2ShapeCastOutput out;
            // Box2D's normal points from the shape towards the circle. A cast that starts
            // touching reports a hit at 0 whichever way it goes: only a move into the
            // shape counts.
            if (b2ShapeCast(&out, &in) && out.lambda <= 1.f &&
                out.normal.x * path.x + out.normal.y * path.y < 0.f) {
                hit.fraction = out.lambda;
                hit.point = to_glm(out.point);
                hit.normal = to_glm(out.normal);
                found = true;
            }
        }
        auto overlaps = [&](const b2Transform& where) {
            if (!near(to_glm(where.p)))
                return false;
            if (radius <= 0.f)
                return shape->TestPoint(xf, where.p);
            return b2TestOverlap(&circle, 0, shape, child, where, xf);
        };
        if (!found && f.fresh && overlaps(at_from)) {
            hit.on_path = false; // made inside it: met where it starts, whether it left or not
            found = true;
        } else if (!found && overlaps(at_to)) {
            // Ends inside: the fraction follows from whether the shape is a sensor, below.
            hit.on_path = false;
            hit.fraction = -1.f;
            found = true;
        }
        if (!found)
            continue;
        // Its own and removed objects are passed over. A solid shot stops at the first solid it
        // meets, so it asks here; a trigger's hits are only queued, and deliver() asks for them
        // up to the one whose hook removes the shot (a shot through a crowd meets dozens of
        // colliders, each a read from far off in memory).
        if (!f.trigger && (&collider->object() == &self || collider->object().marked_for_removal()))
            continue;
        if (hit.fraction < 0.f) {
            // A solid projectile against a solid shape was touching it where it started (the
            // cast does not report a shape it starts on): it stops there.
            hit.fraction = (!f.trigger && !sensor) ? 0.f : 1.f;
            hit.point = hit.fraction > 0.f ? to : from;
        }
        hits_.push_back(hit);
    }
    // In the order of the path, sensors before solids at an equal fraction: a shot made inside a
    // hit box and the body it belongs to reaches the hit box before the body's hook can remove
    // it. Then the colliders' own order, so that where the shapes were found from (Box2D's tree or
    // the index) never matters.
    auto before = [](const Hit& a, const Hit& b) {
        if (a.fraction != b.fraction)
            return a.fraction < b.fraction;
        if (a.sensor != b.sensor)
            return a.sensor;
        return a.collider->collider_id() < b.collider->collider_id();
    };
    // The order is total: any sort gives the same. A shot through a crowd meets dozens.
    if (hits_.size() > 8) {
        std::sort(hits_.begin(), hits_.end(), before);
        return;
    }
    for (std::size_t i = 1; i < hits_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(hits_[j], hits_[j - 1]); --j)
            std::swap(hits_[j], hits_[j - 1]);
}

void ProjectileSystem::move(float dt, std::size_t count) {
    pending_.clear();
    moved_ = std::min(count, flights_.size());
    // Nothing moves between here and the last sweep: the index holds for the whole step.
    use_index_ = moved_ >= index_from_;
    if (use_index_)
        index_.build(world_.box2d());
    const glm::vec2 gravity = world_.gravity();
    for (std::size_t i = 0; i < moved_; ++i) {
        // The owners and their objects lie all over the heap: an owner is asked for two leads
        // ahead, and its whole object (the transform is in its later lines) one lead ahead, when
        // reading the owner's pointer to it no longer waits.
        if (i + 2 * kAhead < moved_) {
            const char* owner = reinterpret_cast<const char*>(flights_[i + 2 * kAhead].owner);
            for (std::size_t line = 0; line < sizeof(Projectile); line += kLine)
                __builtin_prefetch(owner + line);
        }
        if (i + kAhead < moved_) {
            const char* object = reinterpret_cast<const char*>(&flights_[i + kAhead].owner->object());
            for (std::size_t line = 0; line < sizeof(Object); line += kLine)
                __builtin_prefetch(object + line);
        }
        Flight& f = flights_[i];
        Projectile* owner = f.owner;
        if (!f.ready || owner->object().marked_for_removal())
            continue; // a marked projectile's pairs end when it goes
        if (!owner->live()) {
            if (f.paired)
                f.paired = world_.projectile_moved_on(*owner); // disabled or inactive: meets nothing
            continue;
        }
        const glm::vec2 from = f.position;
        glm::vec2 to = from;
        if (!f.resting) {
            // As Box2D integrates a body: velocity first, then position.
            f.velocity += dt * f.gravity_scale * gravity;
            f.velocity *= 1.f / (1.f + dt * f.drag);
            to = from + dt * f.velocity;
        }
        // At rest, what it leans on is found with a little reach.
        find_hits(f, from, to, f.resting ? f.radius + b2_linearSlop : f.radius);

        std::size_t reached = hits_.size();
        glm::vec2 end = to;
        if (!f.trigger) {
            bool leaning = false;
            for (std::size_t h = 0; h < hits_.size(); ++h) {
                if (hits_[h].sensor)
                    continue;
                if (f.resting) {
                    leaning = true;
                    continue;
                }
                // The first solid shape on the path stops it.
                end = from + (to - from) * hits_[h].fraction;
                f.velocity = glm::vec2(0.f);
                f.resting = true;
                leaning = true;
                reached = h + 1;
                break;
            }
            if (f.resting && !leaning)
                f.resting = false; // what it leaned on went: it falls from the next step
        }
        f.position = end;
        f.fresh = false;
        Transform& t = owner->transform();
        float degrees;
        if (t.parent()) {
            degrees = t.rotation();
        } else {
            const float local = t.local_rotation();
            const glm::vec3 scale = t.local_scale();
            if (local != f.seen_rotation || scale.x != f.seen_scale.x || scale.y != f.seen_scale.y) {
                f.seen_rotation = local;
                f.seen_scale = glm::vec2(scale);
                f.world_rotation = t.rotation();
            }
            degrees = f.world_rotation;
        }
        t.set_pose_from_body(end, degrees);
        for (std::size_t h = 0; h < reached; ++h)
            pending_.push_back(
                {owner, hits_[h].collider, hits_[h].point, hits_[h].normal, f.trigger || hits_[h].sensor});
    }
}

void ProjectileSystem::deliver() {
    // Hooks may add flights (the array may move) and mark objects: nothing is held across a call.
    for (const Pending& hit : pending_) {
        Projectile* owner = hit.owner;
        // Once its own hook removed it, nothing further on its path hears it.
        if (owner->object().marked_for_removal())
            continue;
        const Object& other = hit.collider->object();
        if (&other == &owner->object() || other.marked_for_removal())
            continue;
        flight(*owner).paired = true;
        world_.projectile_touches(*owner, *hit.collider, hit.trigger, hit.point, hit.normal);
    }
    pending_.clear();
    for (std::size_t i = 0; i < moved_ && i < flights_.size(); ++i) {
        Flight& f = flights_[i];
        if (f.paired && f.ready && f.owner->live())
            f.paired = world_.projectile_moved_on(*f.owner);
    }
}

} // namespace sk
