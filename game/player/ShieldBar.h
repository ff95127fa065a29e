#pragma once
// The shield bar: its own slider, whose maximum is the player's maximum shield as the player had
// it when the bar was created, and whose value follows the player's shield every frame (the
// slider keeps it within range, so a shield below 0 shows empty).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk::ui {
class Slider;
}

namespace sk::game {

class PlayerMovemnt;

class ShieldBar final : public Component {
  private:
    ui::Slider* slider = nullptr;

  public:
    /// The player (scene data); made before the bar, so the shop's multiplier is in its maximum.
    Handle<PlayerMovemnt> PlayerScript;

    void on_created() override;
    void on_update() override;
};

} // namespace sk::game
