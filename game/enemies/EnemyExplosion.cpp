#include "game/enemies/EnemyExplosion.h"

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "game/enemies/Bomb.h"

namespace sk::game {

void EnemyExplosion::on_collision_enter(const Contact& contact) {
    if (contact.other->compare_tag("Player") || contact.other->compare_tag("Rodar Source"))
        BombScript->Explosion();
}

} // namespace sk::game
