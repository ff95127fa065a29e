#pragma once
#include "engine/physics/collider.h"

namespace sk {

/// An axis-aligned box in the object's local space (rotated and scaled with it).
class BoxCollider final : public Collider {
public:
    glm::vec2 size{1.f, 1.f};

    BoxCollider() = default;
    explicit BoxCollider(glm::vec2 s, const ColliderDef& def = {}) : Collider(def), size(s) {}

protected:
    std::unique_ptr<b2Shape> make_shape(const glm::mat3& to_body) const override;
};

} // namespace sk
