#pragma once
// Short shakes of the arena's virtual camera: a dash shake, a hit shake (an enemy's death) and an
// explosion shake. Each one sets both noise gains, waits its duration in game seconds and stills
// the view again. Shakes are never queued or merged: the first one to end stills the view. The
// amplitudes are scaled by the player's motion setting (half when reduced, none when off).
#include "engine/core/component.h"

namespace sk {
class VirtualCamera;
class CameraNoise;
} // namespace sk

namespace sk::game {

class CameraShake final : public Component {
  public:
    float DashShakeDuration = 0.2f;
    float DashShakeAmplitude = 3.04f;
    float DashShakeFrequency = 2.f;
    float HitShakeDuration = 0.25f;
    float HitShakeAmplitude = 2.62f;
    float HitShakeFrequency = 2.f;
    float ExplosionDuration = 0.25f;
    float ExplosionShakeAmplitude = 4.1f;
    float ExplosionShakeFrequency = 2.f;
    /// Scene data: the camera whose noise is driven.
    sk::VirtualCamera* VirtualCamera = nullptr;
    /// Found when created; stays empty when no camera is set (or it has no noise).
    sk::CameraNoise* virtualCameraNoise = nullptr;

    /// Dash shake (ShakeNew).
    void CameraShakeVoid();
    /// Hit shake (HitShake).
    void GotHit();
    /// Explosion shake (ExploisonShake).
    void Exploison();

    /// The sequences themselves, for callers that start them on this component directly:
    /// `shake.start_sequence(shake.ShakeNew())`.
    Sequence ShakeNew();
    Sequence HitShake();
    Sequence ExploisonShake();

    void on_created() override;

  private:
    Sequence Shake(float duration, float amplitude, float frequency);
};

} // namespace sk::game
