/*
 * One delayed call, made when the bullet is created, enables the trail renderer.
 */
#include "game/weapons/bulletEffects.h"

#include "engine/render/trail_renderer.h"

namespace sk::game {

void bulletEffects::on_created() {
    invoke("OpenIt", kTrailDelay, [this] { OpenIt(); });
}

void bulletEffects::OpenIt() {
    effect->set_enabled(true);
}

} // namespace sk::game
