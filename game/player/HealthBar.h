#pragma once
// The health bar: its own slider, whose maximum is the player's maximum health as the player had
// it when the bar was created, and whose value follows the player's health every frame (the
// slider keeps it within range, so health above the maximum shows full).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk::ui {
class Slider;
}

namespace sk::game {

class PlayerMovemnt;

class HealthBar final : public Component {
  private:
    ui::Slider* slider = nullptr;

  public:
    /// The player (scene data); made before the bar, so the shop's multiplier is in its maximum.
    Handle<PlayerMovemnt> PlayerScript;

    void on_created() override;
    void on_update() override;
};

} // namespace sk::game
