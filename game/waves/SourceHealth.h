#pragma once
// The Source's health: 750 times the Source upgrade, shown on a slider, regenerating 5 a second
// from 3.5 game seconds after the latest hit, and ending the run (as the player's death does)
// when it reaches 0.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/enemies/SourceTarget.h"

namespace sk {
class Object;
namespace ui {
class Slider;
}
} // namespace sk

namespace sk::game {

class HighScore;
class PlayerMovemnt;

class SourceHealth final : public Component, public SourceTarget {
  public:
    ui::Slider* slider = nullptr;
    float ObjectHealth = 0.f;
    /// Base health; times the record's SourceMultiplier when created, the maximum from then on.
    float MaxHealth = 750.f;

  private:
    Handle<PlayerMovemnt> PlayerScript;

  public:
    /// Shown when the Source is destroyed.
    Object* DeadText = nullptr;
    HighScore* SaveScript = nullptr;

    void on_created() override;
    void on_update() override;

    /// The only way to damage the Source: lowers the health, restarts the regeneration, and ends
    /// the run when the health reaches 0 (once: a hit that finds it at 0 already ends nothing).
    void GotHit(float value) override;
    float health() const override { return ObjectHealth; }

  private:
    Sequence Regen();
};

} // namespace sk::game
