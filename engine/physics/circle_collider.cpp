/*
 * Builds a circle collider's shape in body space from the mapped centre and a scaled radius.
 */
#include "engine/physics/circle_collider.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <glm/geometric.hpp>

namespace sk {

std::unique_ptr<b2Shape> CircleCollider::make_shape(const glm::mat3& to_body) const {
    glm::vec3 c = to_body * glm::vec3(offset, 1.f);
    // Column lengths are the axis scales without sign: scales -3 and 2 turn radius 0.5 into 1.5.
    float sx = glm::length(glm::vec2(to_body[0])), sy = glm::length(glm::vec2(to_body[1]));
    float r = radius * std::max(sx, sy);
    if (r <= 0.f)
        return nullptr;
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_p.Set(c.x, c.y);
    shape->m_radius = r;
    return shape;
}

} // namespace sk
