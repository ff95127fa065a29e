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
    look->transform().set_rotation(sim::atan2(v.y, v.x) * kRadToDeg);
}

} // namespace sk::game
