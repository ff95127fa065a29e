#pragma once
#include "engine/physics/collider.h"

namespace sk {

/// A circle; its radius grows with the larger of the object's x and y scale.
class CircleCollider final : public Collider {
public:
    float radius = 0.5f;

    CircleCollider() = default;
    explicit CircleCollider(float r, const ColliderDef& def = {}) : Collider(def), radius(r) {}

protected:
    std::unique_ptr<b2Shape> make_shape(const glm::mat3& to_body) const override;
};

} // namespace sk
