/*
 * Creation schedules one delayed call to Die, which takes the whole object away.
 */
#include "game/weapons/ParticleExplosion.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sk::game {

void ParticleExplosion::on_created() {
    invoke("Die", kLifetime, [this] { Die(); });
}

void ParticleExplosion::Die() {
    scene().remove(object());
}

} // namespace sk::game
