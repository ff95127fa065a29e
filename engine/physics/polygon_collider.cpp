/*
 * Builds a Box2D polygon from the collider's points, or no shape when their count or area rules
 * one out.
 */
#include "engine/physics/polygon_collider.h"

#include <box2d/box2d.h>

#include "engine/physics/shape_util.h"

namespace sk {

std::unique_ptr<b2Shape> PolygonCollider::make_shape(const glm::mat3& to_body) const {
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices))
        return nullptr;
    b2Vec2 pts[b2_maxPolygonVertices];
    int n = 0;
    for (glm::vec2 q : points) {
        // The offset is added in local space, so the matrix turns and scales it too.
        glm::vec3 p = to_body * glm::vec3(q + offset, 1.f);
        pts[n++].Set(p.x, p.y);
    }
    if (!has_area(pts, n))
        return nullptr;
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(pts, n); // takes the hull, so mirrored winding is fine
    return shape;
}

} // namespace sk
