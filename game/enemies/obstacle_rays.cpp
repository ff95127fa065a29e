/*
 * Answers whether a short ray meets a collider on given layers by scanning a small list instead of
 * the world's tree. meets takes the mask's list from on_layers, which refills it from the Box2D
 * bodies if it went stale, then tries each entry's box and finally its exact shape. The first hit
 * ends the search, so the order of entries does not matter.
 */
#include "game/enemies/obstacle_rays.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace sk::game {

ObstacleRays::ObstacleRays(Scene& scene) : world_(scene.service<PhysicsWorld>()) {}

// The reference holds only until the next call, which may refill the list or move it by adding one
// for a new mask.
const std::vector<ObstacleRays::Entry>& ObstacleRays::on_layers(LayerMask mask) {
    b2World& box2d = world_.box2d();
    // The proxy count also shows fixtures added or removed between steps, when no hook has set
    // stale_.
    if (stale_ || box2d.GetProxyCount() != proxies_) {
        for (List& l : lists_)
            l.made = false;
        stale_ = false;
        proxies_ = box2d.GetProxyCount();
    }
    auto it = std::find_if(lists_.begin(), lists_.end(), [mask](const List& l) { return l.mask == mask; });
    if (it == lists_.end())
        it = lists_.insert(lists_.end(), List{mask, false, {}});
    if (!it->made) {
        it->made = true;
        it->entries.clear();
        for (b2Body* b = box2d.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if ((f->GetFilterData().categoryBits & mask) == 0)
                    continue;
                // Fixtures that carry no Collider are left out, so meets can use the pointer
                // unchecked.
                if (const auto* c = reinterpret_cast<const Collider*>(f->GetUserData().pointer))
                    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                        it->entries.push_back({c, f, child});
            }
    }
    return it->entries;
}

bool ObstacleRays::meets(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
    if (distance <= 0.f || mask == 0)
        return false;
    b2RayCastInput input;
    input.p1.Set(origin.x, origin.y);
    input.p2.Set(origin.x + direction.x * distance, origin.y + direction.y * distance);
    // The ray ends at p2, so with a unit direction the distance is in world units.
    input.maxFraction = 1.f;
    b2AABB path;
    path.lowerBound = b2Min(input.p1, input.p2);
    path.upperBound = b2Max(input.p1, input.p2);
    for (const Entry& e : on_layers(mask)) {
        // A collider whose shape was made again since the list was made is skipped until the next
        // list; its old shape is gone.
        if (e.collider->fixture() != e.fixture || e.collider->object().marked_for_removal())
            continue;
        // The cheap box test spares most entries the exact cast.
        if (!b2TestOverlap(path, e.fixture->GetAABB(e.child)))
            continue;
        b2RayCastOutput output;
        if (e.fixture->RayCast(&output, input, e.child))
            return true;
    }
    return false;
}

} // namespace sk::game
