/*
 * Polls each frame until the run has ended, then decides a single time whether to show the
 * headline.
 */
#include "game/player/PlayerDeathHeadline.h"

#include "engine/core/object.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void PlayerDeathHeadline::on_update() {
    const PlayerMovemnt* p = player.get();
    Object* shown = headline.get();
    if (told_ || !p || !shown || !p->run_ended())
        return;
    // Set before the Source check, so that headline hiding later cannot bring this one up.
    told_ = true;
    if (const Object* source = SourceDeadText.get(); source && source->active_self())
        return;
    shown->set_active(true);
}

} // namespace sk::game
