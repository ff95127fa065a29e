#pragma once
// The bomb carrier's blast: everything with a physics body within 1.25 units is pushed away and
// hurt (enemies twice the player's bullet damage, the player three times the carrier's
// EnemyBulletDamage, the Source once), the camera shakes, the blast is heard and seen, and the
// carrier is gone.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"

namespace sk {
class Object;
}

namespace sk::game {

class AudioManager;
class CameraShake;
class EnemyAI;
class HighScore;
class PlayerMovemnt;

class Bomb final : public Component {
  public:
    Template ExplosionEffect;
    EnemyAI* AI = nullptr;

  private:
    Handle<AudioManager> Au;
    Handle<CameraShake> cameraShake;
    Handle<HighScore> SaveScript;

  public:
    /// The carrier's whole object, removed by the blast.
    Object* BombTriangle = nullptr;

  private:
    Handle<PlayerMovemnt> PlayerScript;

  public:
    void on_created() override;

    /// The blast; EnemyExplosion calls it when the carrier touches the player or the Source.
    void Explosion();
};

} // namespace sk::game
