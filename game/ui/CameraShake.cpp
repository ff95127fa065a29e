#include "game/ui/CameraShake.h"

#include "engine/core/scene.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "game/ui/preferences.h"

namespace sk::game {

void CameraShake::on_created() {
    if (VirtualCamera)
        virtualCameraNoise = VirtualCamera->noise();
}

void CameraShake::CameraShakeVoid() {
    start_sequence(ShakeNew());
}

void CameraShake::GotHit() {
    start_sequence(HitShake());
}

void CameraShake::Exploison() {
    start_sequence(ExploisonShake());
}

Sequence CameraShake::ShakeNew() {
    return Shake(DashShakeDuration, DashShakeAmplitude, DashShakeFrequency);
}

Sequence CameraShake::HitShake() {
    return Shake(HitShakeDuration, HitShakeAmplitude, HitShakeFrequency);
}

Sequence CameraShake::ExploisonShake() {
    return Shake(ExplosionDuration, ExplosionShakeAmplitude, ExplosionShakeFrequency);
}

Sequence CameraShake::Shake(float duration, float amplitude, float frequency) {
    // Without a noise component there is nothing to shake; the wait still runs so that the
    // sequence keeps its length.
    // The player's motion setting scales every shake (to nothing when off); the call still runs.
    const float scale = shake_scale(preferences(scene().runtime()).get().motion);
    if (virtualCameraNoise) {
        virtualCameraNoise->set_amplitude_gain(amplitude * scale);
        virtualCameraNoise->set_frequency_gain(frequency);
    }
    co_await wait(duration);
    if (virtualCameraNoise)
        virtualCameraNoise->set_amplitude_gain(0.f);
}

} // namespace sk::game
