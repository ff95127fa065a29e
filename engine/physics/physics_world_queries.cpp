// Ray cast and circle overlap on the physics world. Neither returns an object marked for removal.
#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace sk {

namespace {

// Tests the fixture's own layer alone; its mask of layers to collide with plays no part in a
// query.
bool layer_in(const b2Fixture* f, LayerMask mask) {
    return (f->GetFilterData().categoryBits & mask) != 0;
}

} // namespace

// Finds the nearest collider along the ray in two passes, Box2D's fixtures first and the loose
// shapes second, with the best fraction so far carried from one to the other. A direction of zero
// length or a distance of zero or less gives no hit. The direction need not be of unit length: (3,
// 4) with distance 10 becomes (0.6, 0.8), and the ray ends at origin + (6, 8).
std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                                LayerMask mask, bool include_triggers) const {
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (len <= 0.f || distance <= 0.f)
        return std::nullopt;
    glm::vec2 dir = direction / len;
    // Through the broad phase, so that a shape off the mask is never tested against the ray
    // (an enemy's short obstacle rays cross a crowd of bodies they do not care about).
    struct Closest {
        const b2BroadPhase* broad_phase;
        LayerMask mask;
        bool triggers;
        b2Fixture* fixture = nullptr;
        b2Vec2 point{0.f, 0.f}, normal{0.f, 0.f};
        // Share of the ray up to the best hit; 1 is its far end and holds while nothing is hit.
        float fraction = 1.f;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy_id) {
            auto* proxy = static_cast<b2FixtureProxy*>(broad_phase->GetUserData(proxy_id));
            b2Fixture* f = proxy->fixture;
            const Collider* c = collider_of(f);
            if (!c || !layer_in(f, mask) || (!triggers && f->IsSensor()) || c->object().marked_for_removal())
                return input.maxFraction; // not this one; go on
            b2RayCastOutput out;
            if (!f->RayCast(&out, input, proxy->childIndex))
                return input.maxFraction;
            // Overwrites without comparing: the fraction returned below clips the ray, so a later
            // hit is no farther than this one.
            fixture = f;
            fraction = out.fraction;
            point = (1.f - out.fraction) * input.p1 + out.fraction * input.p2;
            normal = out.normal;
            return out.fraction; // only nearer shapes from here on
        }
    } cb;
    cb.broad_phase = &world_->GetContactManager().m_broadPhase;
    cb.mask = mask;
    cb.triggers = include_triggers;
    b2RayCastInput input;
    input.p1 = to_b2(origin);
    input.p2.Set(origin.x + dir.x * distance, origin.y + dir.y * distance);
    input.maxFraction = 1.f;
    cb.broad_phase->RayCast(&cb, input);
    Collider* closest = cb.fixture ? collider_of(cb.fixture) : nullptr;
    // Loose shapes are triggers of a kind: nearer ones win, as Box2D's do.
    b2AABB path;
    path.lowerBound = b2Min(input.p1, input.p2);
    path.upperBound = b2Max(input.p1, input.p2);
    loose_.query(path, mask, [&](const LooseShapes::Entry& e, std::uint32_t child, const b2AABB&) {
        if ((!include_triggers && e.collider->is_trigger) || e.collider->object().marked_for_removal())
            return;
        b2RayCastInput nearer = input;
        // Cuts the ray at the best hit so far, whichever pass it came from. At an equal fraction
        // the earlier find is kept; with none yet, a hit at the very end of the ray still counts.
        nearer.maxFraction = cb.fraction;
        b2RayCastOutput out;
        if (!e.shape->RayCast(&out, nearer, e.body->GetTransform(), static_cast<int32>(child)) ||
            (closest && out.fraction >= cb.fraction))
            return;
        closest = e.collider;
        cb.fraction = out.fraction;
        cb.point = (1.f - out.fraction) * input.p1 + out.fraction * input.p2;
        cb.normal = out.normal;
    });
    if (!closest)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = closest;
    hit.object = &hit.collider->object();
    hit.point = to_glm(cb.point);
    hit.normal = to_glm(cb.normal);
    // dir has unit length, so the fraction scales straight to world units: 0.25 of a distance of 8
    // is 2.
    hit.distance = cb.fraction * distance;
    return hit;
}

namespace {
// The colliders of the fixtures overlapping the circle, by id, once each (a list the caller keeps).
template <class List>
void overlapping(b2World& world, const LooseShapes& loose, glm::vec2 center, float radius, LayerMask mask,
                 List& out) {
    // Cleared before the radius check, so a radius of zero or less leaves an empty list and not
    // the caller's old one.
    out.clear();
    if (radius <= 0.f)
        return;
    struct Query final : b2QueryCallback {
        List* out;
        LayerMask mask;
        b2CircleShape circle;
        b2Transform at;
        // QueryAABB goes by boxes, so the exact overlap test is still needed for shapes near the
        // corners of the circle's box. Sensors are kept, as nothing here asks IsSensor().
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = collider_of(f);
            if (c && layer_in(f, mask) && !c->object().marked_for_removal() &&
                b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform()))
                out->push_back(c);
            return true;
        }
    } q;
    q.out = &out;
    q.mask = mask;
    q.circle.m_radius = radius;
    q.at.p = to_b2(center);
    q.at.q.SetIdentity(); // unturned, without b2Rot::Set's sinf and cosf
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    world.QueryAABB(&q, box);
    // The order of the finds can be left open, since the sort below decides it.
    loose.query_any_order(box, mask, [&](const LooseShapes::Entry& e, std::uint32_t child, const b2AABB&) {
        if (!e.collider->object().marked_for_removal() &&
            b2TestOverlap(&q.circle, 0, e.shape.get(), static_cast<int32>(child), q.at,
                          e.body->GetTransform()))
            out.push_back(e.collider);
    });
    // A collider can be found more than once, through several fixtures or parts. Sorting brings
    // the repeats together, which std::unique needs: ids 7, 3, 7 become 3, 7.
    std::sort(out.begin(), out.end(),
              [](Collider* x, Collider* y) { return x->collider_id() < y->collider_id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
} // namespace

std::vector<Collider*> PhysicsWorld::overlap_circle(glm::vec2 center, float radius, LayerMask mask) const {
    std::vector<Collider*> out;
    overlapping(*world_, loose_, center, radius, mask, out);
    return out;
}

void PhysicsWorld::overlap_circle(glm::vec2 center, float radius, LayerMask mask,
                                  PoolVector<Collider*>& out) const {
    overlapping(*world_, loose_, center, radius, mask, out);
}

} // namespace sk
