/*
 * Each frame the nearest tagged enemy is searched for, then the gun's side, size and angle are set
 * from it, or only side and size from the stick. Reach and side are measured from the parent, the
 * angle from the gun's own position. The mirrored scale and isItOnLeft must change together,
 * because Shooting reverses the shot when the flag is set.
 */
#include "game/weapons/Gun.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sim_math.h"
#include "engine/physics/rigidbody.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

namespace {
constexpr float kRadToDeg = 57.29578f;
} // namespace

void Gun::on_created() {
    RB = object().get<Rigidbody>();
}

Object* Gun::FindClosestEnemy() const {
    const glm::vec3 from = transform().parent()->transform().position();
    float best = std::numeric_limits<float>::infinity();
    Object* result = nullptr;
    // The scene's objects of the tag, not a search of every object and a list made each frame.
    scene().for_each_with_tag(kEnemyTag, [&](Object& enemy) {
        const glm::vec3 d = enemy.transform().position() - from;
        const float sq = glm::dot(d, d);
        if (sq < best) {
            best = sq;
            result = &enemy;
        }
    });
    return result;
}

void Gun::on_update() {
    Object* const nearest = FindClosestEnemy();
    // Stored before the reach test, so nearest_enemy() can return an enemy too far off to be aimed
    // at.
    NearestEnemy = nearest;
    const glm::vec3 parent = transform().parent()->transform().position();
    if (nearest) {
        const glm::vec3 target = nearest->transform().position();
        if (glm::length(glm::vec2(target) - glm::vec2(parent)) < kReach) {
            const glm::vec2 d = glm::vec2(target) - glm::vec2(transform().position());
            const float angle = sim::atan2(d.y, d.x) * kRadToDeg;
            if (target.x < parent.x) {
                transform().set_local_scale({-gunSize, gunSize, 1.f});
                // The mirrored picture already points left, so half a turn is taken off. For an
                // enemy up and to the left, d = (-1, 1) gives 135 degrees and the body is set to
                // -45.
                RB->set_rotation(angle - 180.f);
                isItOnLeft = true;
            } else if (target.x > parent.x) {
                transform().set_local_scale({gunSize, gunSize, 1.f});
                RB->set_rotation(angle);
                isItOnLeft = false;
            }
            // An enemy exactly above or below the parent matches neither branch: side and angle
            // stay, and the stick is still not consulted.
            return;
        }
    }
    // Nobody in reach: follow the stick; the angle stays where the last aim left it.
    if (playerScript->XInput > 0.f) {
        transform().set_local_scale({gunSize, gunSize, 1.f});
        isItOnLeft = false;
    } else if (playerScript->XInput < 0.f) {
        transform().set_local_scale({-gunSize, gunSize, 1.f});
        isItOnLeft = true;
    }
}

} // namespace sk::game
