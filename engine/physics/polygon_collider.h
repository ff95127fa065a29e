#pragma once
#include <vector>

#include "engine/physics/collider.h"

namespace sk {

/// A convex polygon of 3 to 8 points in the object's local space (triangles for enemies).
class PolygonCollider final : public Collider {
public:
    std::vector<glm::vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.5f}};

    PolygonCollider() = default;
    explicit PolygonCollider(std::vector<glm::vec2> p, const ColliderDef& def = {})
        : Collider(def), points(std::move(p)) {}

protected:
    std::unique_ptr<b2Shape> make_shape(const glm::mat3& to_body) const override;
};

} // namespace sk
