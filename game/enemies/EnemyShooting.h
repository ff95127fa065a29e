#pragma once
// An enemy gun's trigger: every physics step while its enemy lives, when the current target (see
// EnemyAutoAim) is within horizontal range (the Source 14 units, the player 18), it fires a volley
// of numberOfBullets bullets along its axis with a random spread, one shot sound per volley, and
// closes its gate for FireRate game seconds.
#include "engine/core/component.h"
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
    /// Shared by every enemy gun; each one that is created sets it again. Cleared when the
    /// player's object or its scene goes, so it never points into a scene that is gone.
    inline static Object* Player = nullptr;
    /// The enemy bullet: a projectile carrying EnemybulletExplosion.
    Template bulletTemplate;

  private:
    Object* bullet = nullptr;
    HighScore* SaveScript = nullptr;
    bool AllowShooting = true;
    Object* CubeSource = nullptr;
    AudioSource* Audio = nullptr;

  public:
    int numberOfBullets = 1;
    float gunSpread = 11.f;
    float bulletForce = 80.f;
    float FireRate = 0.7f;
    EnemyAI* AI = nullptr;
    EnemyAutoAim* AutoAim = nullptr;

    /// The bullet most recently fired (null before the first).
    Object* last_bullet() const { return bullet; }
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
