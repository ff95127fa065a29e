/*
 * Fixes the slider's range once at creation, then copies the player's shield into it each frame;
 * with no player the slider keeps its last value.
 */
#include "game/player/ShieldBar.h"

#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void ShieldBar::on_created() {
    slider = object().get<ui::Slider>();
    if (const PlayerMovemnt* player = PlayerScript.get())
        slider->set_max_value(player->MaxPlayerShield);
}

void ShieldBar::on_update() {
    if (const PlayerMovemnt* player = PlayerScript.get())
        slider->set_value(player->PlayerShield);
}

} // namespace sk::game
