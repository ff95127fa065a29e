/*
 * Fixes the slider's range once at creation, then copies the player's health into it each frame;
 * with no player the slider keeps its last value.
 */
#include "game/player/HealthBar.h"

#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void HealthBar::on_created() {
    slider = object().get<ui::Slider>();
    if (const PlayerMovemnt* player = PlayerScript.get())
        slider->set_max_value(player->MaxHealth);
}

void HealthBar::on_update() {
    if (const PlayerMovemnt* player = PlayerScript.get())
        slider->set_value(player->Health);
}

} // namespace sk::game
