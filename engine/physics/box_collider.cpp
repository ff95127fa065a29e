/*
 * Builds a box collider's polygon by mapping its four corners into body space, so rotation, scale
 * and offset are already in the points.
 */
#include "engine/physics/box_collider.h"

#include <box2d/box2d.h>

#include "engine/physics/shape_util.h"

namespace sk {

std::unique_ptr<b2Shape> BoxCollider::make_shape(const glm::mat3& to_body) const {
    glm::vec2 h = size * 0.5f;
    glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    b2Vec2 pts[4];
    for (int i = 0; i < 4; ++i) {
        glm::vec3 p = to_body * glm::vec3(local[i] + offset, 1.f);
        pts[i].Set(p.x, p.y);
    }
    // On null, create_fixture stops and the collider has no fixture.
    if (!has_area(pts, 4))
        return nullptr;
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(pts, 4); // takes the hull, so mirrored winding is fine
    return shape;
}

} // namespace sk
