/*
 * Passes a player bullet's entry into this trigger on to EnemyAI::Hit, unless the enemy is already
 * dead.
 */
#include "game/enemies/EnemyHitCheck.h"

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"

namespace sk::game {

void EnemyHitCheck::on_trigger_enter(const Contact& contact) {
    if (contact.other->compare_tag(kBulletTag) && enemyScript->EnemyHealth > 0.f)
        enemyScript->Hit(1.f);
}

} // namespace sk::game
