#include "game/player/HealthBar.h"

#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void HealthBar::on_created() {
    slider = object().get<ui::Slider>();
    slider->set_max_value(PlayerScript->MaxHealth);
}

void HealthBar::on_update() {
    slider->set_value(PlayerScript->Health);
}

} // namespace sk::game
