#include "game/weapons/FaceFlight.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/sim_math.h"
#include "engine/physics/projectile.h"

namespace sk::game {

namespace {
constexpr float kRadToDeg = 57.29578f;
} // namespace

void FaceFlight::on_created() {
    projectile_ = object().get<Projectile>();
}

void FaceFlight::on_update() {
    const glm::vec2 v = projectile_->velocity();
    if (v.x == 0.f && v.y == 0.f)
        return; // resting: keep the last heading
    // The look's turn depends on the heading and on its parent's placement alone: when neither
    // changed (a top-level shot, nothing else turned the look), it would be the same turn.
    Transform& own = transform();
    Transform& pic = look->transform();
    const bool same = turned_ && !own.parent() && pic.parent() == &object() && v == last_.velocity &&
                      own.local_rotation() == last_.parent_rotation &&
                      own.local_scale() == last_.parent_scale && pic.local_rotation() == last_.local_rotation;
    if (same)
        return;
    pic.set_rotation(sim::atan2(v.y, v.x) * kRadToDeg);
    last_ = {v, own.local_rotation(), own.local_scale(), pic.local_rotation()};
    turned_ = true;
}

} // namespace sk::game
