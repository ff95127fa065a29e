#pragma once
// An enemy's hit box (a trigger on the enemy's body): a player bullet entering it hits the enemy
// once, on entry.
#include "engine/core/component.h"

namespace sk::game {

class EnemyAI;

class EnemyHitCheck final : public Component {
  public:
    EnemyAI* enemyScript = nullptr;

    void on_trigger_enter(const Contact& contact) override;
};

} // namespace sk::game
