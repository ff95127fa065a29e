#pragma once
// The explosive round (bazooka, grenade launcher): blows up on its first collision, pushing every
// body in reach and hurting the enemies and the player in it, shakes the camera, sounds, leaves
// its effect and goes. It blasts once: the runtime gives a marked object no further contact, so
// a frame with two physics steps cannot double its damage. Unexploded, it goes after 10 seconds.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"

namespace sk::game {

class AudioManager;
class CameraShake;
class HighScore;

class ExplosiveBullet final : public Component {
  public:
    static constexpr float kLifetime = 10.f;
    static constexpr float kBeginRadius = 2.5f;
    static constexpr float kContinueRadius = 2.f;
    /// Sideways (away from the centre) and upward parts of the push.
    static constexpr float kPushSideways = 30.f;
    static constexpr float kPushUp = 10.f;

    /// Scene data: placed where the round blows up.
    Template ExplosionEffect;

  private:
    Handle<AudioManager> Au;
    Handle<CameraShake> cameraShake;
    Handle<HighScore> SaveScript;

  public:
    void on_created() override;
    void on_collision_enter(const Contact& contact) override;
    void on_collision_stay(const Contact& contact) override;

    /// Pushes and hurts what the circle of that radius around the round overlaps, then ends it.
    void Blast(float radius);
};

} // namespace sk::game
