#pragma once
// An enemy gun's trigger: every physics step while its enemy lives, when the current target (see
// EnemyAutoAim) is within horizontal range (the Source 14 units, the player 18), it fires a volley
// of numberOfBullets bullets along its axis with a random spread, one shot sound per volley, and
// closes its gate for FireRate game seconds.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"

namespace sk {
class AudioSource;
class Object;
} // namespace sk

namespace sk::game {

class EnemyAI;
class EnemyAutoAim;
class HighScore;

class EnemyShooting final : public Component {
  public:
    /// The player's object, found when created.
    Handle<Object> Player;
    /// The enemy bullet: a projectile carrying EnemybulletExplosion.
    Template bulletTemplate;

  private:
    Handle<Object> bullet;
    Handle<HighScore> SaveScript;
    bool AllowShooting = true;
    Handle<Object> CubeSource;
    AudioSource* Audio = nullptr;

  public:
    int numberOfBullets = 1;
    float gunSpread = 11.f;
    float bulletForce = 80.f;
    float FireRate = 0.7f;
    EnemyAI* AI = nullptr;
    EnemyAutoAim* AutoAim = nullptr;

    /// The bullet most recently fired while it is there (null before the first and once it went).
    Object* last_bullet() const { return bullet.get(); }
    bool gate_open() const { return AllowShooting; }

    void on_created() override;
    void on_fixed_update() override;

    /// One volley, if the gate is open.
    void Shoot();
    /// One bullet toward the current target.
    void Fire();

  private:
    void FireLoop();
};

} // namespace sk::game
