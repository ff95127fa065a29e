#pragma once
// The bomb carrier's fuse: while the carrier lives, a collision of its body with the player or the
// Source sets off the blast.
#include "engine/core/component.h"

namespace sk::game {

class Bomb;

class EnemyExplosion final : public Component {
  public:
    Bomb* BombScript = nullptr;

    void on_collision_enter(const Contact& contact) override;
};

} // namespace sk::game
