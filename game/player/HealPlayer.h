#pragma once
// A heal point (tag "HealPoint", a trigger): standing on it restores the player's health, 8 points
// every 2 game seconds starting 1.5 seconds after stepping on, up to the maximum. Every object
// tagged "Player" that enters starts a heal of its own; any of them leaving stops them all.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk::game {

class PlayerMovemnt;

class HealPlayer final : public Component {
  private:
    Handle<PlayerMovemnt> PlayerScript;

  public:
    /// Finds the scene's player.
    void on_created() override;
    void on_trigger_enter(const Contact& c) override;
    void on_trigger_exit(const Contact& c) override;

  private:
    Sequence Heal();
};

} // namespace sk::game
