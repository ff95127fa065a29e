#pragma once
// Removes an effect object 5 game seconds after it is placed.
#include "engine/core/component.h"

namespace sk::game {

class ParticleExplosion final : public Component {
  public:
    static constexpr float kLifetime = 5.f;

    void on_created() override;

  private:
    void Die();
};

} // namespace sk::game
