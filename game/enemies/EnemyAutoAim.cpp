/*
 * Aims from where the gun stands, then moves it onto its parent, so the angle belongs to the place
 * before the move. The choice of target is left in TargetedSource for the gun's trigger code. When
 * either target is gone, the gun keeps its last choice and angle.
 */
#include "game/enemies/EnemyAutoAim.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sim_math.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"

namespace sk::game {

void EnemyAutoAim::on_created() {
    Player = scene().find_first_with_tag(kPlayerTag);
    CubeSource = scene().find_first_with_tag(kSourceTag);
}

// A null result is not kept: with a parent that has no EnemyAI, the search runs again at each
// call.
const EnemyAI* EnemyAutoAim::parent_ai() {
    const Object* parent = transform().parent();
    if (parent != ai_of_ || !ai_) {
        ai_of_ = parent;
        ai_ = parent ? parent->get<EnemyAI>() : nullptr;
    }
    return ai_;
}

void EnemyAutoAim::on_fixed_update() {
    Object* parent = transform().parent();
    // A dead enemy's gun aims no more; it only stays on the body until it goes.
    if (const EnemyAI* ai = parent_ai(); ai && ai->EnemyHealth <= 0.f) {
        transform().set_position(parent->transform().position());
        return;
    }
    const Object* aim_player = Player.get();
    const Object* aim_source = CubeSource.get();
    if (!aim_player || !aim_source) // nothing to choose between
        return;
    const glm::vec3 gun = transform().position();
    const glm::vec3 player = aim_player->transform().position();
    const glm::vec3 source = aim_source->transform().position();
    const float dP = glm::distance(gun, player);
    const float dS = glm::distance(gun, source);
    TargetedSource = dS <= dP;
    const glm::vec3 target = TargetedSource ? source : player;

    // A target up and to the left gives 135 degrees; the first branch below turns that into -45
    // and mirrors x, so the gun points up-left without hanging upside down.
    const float angle = sim::atan2(target.y - gun.y, target.x - gun.x) * 57.29578f;
    if (target.x < gun.x) {
        transform().set_rotation(angle - 180.f);
        transform().set_local_scale({-Scale, Scale, 1.f});
    } else if (target.x > gun.x) {
        transform().set_rotation(angle);
        transform().set_local_scale({Scale, Scale, 1.f});
    } else {
        transform().set_rotation(angle);
    }
    if (parent)
        transform().set_position(parent->transform().position());
}

} // namespace sk::game
