#include "game/enemies/EnemyExplosion.h"

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "game/content/tags.h"
#include "game/enemies/Bomb.h"
#include "game/enemies/EnemyAI.h"

namespace sk::game {

void EnemyExplosion::on_collision_enter(const Contact& contact) {
    // A carrier shot dead does not explode in the 0.1 s before it goes.
    if (BombScript->AI && BombScript->AI->EnemyHealth <= 0.f)
        return;
    if (contact.other->compare_tag(kPlayerTag) || contact.other->compare_tag(kSourceTag))
        BombScript->Explosion();
}

} // namespace sk::game
