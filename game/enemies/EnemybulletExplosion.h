#pragma once
// An enemy bullet: it hurts the player or the Source by the damage its gun gave it, flies on
// through enemies, bullets, pickups and heal points, and vanishes on anything else, or 20 game
// seconds after it was fired.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk::game {

class PlayerMovemnt;

class EnemybulletExplosion final : public Component {
  public:
    /// Set by the firing gun to its enemy's EnemyBulletDamage.
    float Damage = 0.f;

  private:
    Handle<PlayerMovemnt> PlayerScript;

  public:
    void on_created() override;
    void on_trigger_enter(const Contact& contact) override;
    void on_trigger_stay(const Contact& contact) override;

  private:
    void Touch(const Contact& contact);
};

} // namespace sk::game
