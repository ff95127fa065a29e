#include "game/player/ShieldBar.h"

#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void ShieldBar::on_created() {
    slider = object().get<ui::Slider>();
    slider->set_max_value(PlayerScript->MaxPlayerShield);
}

void ShieldBar::on_update() {
    slider->set_value(PlayerScript->PlayerShield);
}

} // namespace sk::game
