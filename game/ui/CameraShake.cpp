#include "game/ui/CameraShake.h"

#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"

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
    if (virtualCameraNoise) {
        virtualCameraNoise->set_amplitude_gain(amplitude);
        virtualCameraNoise->set_frequency_gain(frequency);
    }
    co_await wait(duration);
    if (virtualCameraNoise)
        virtualCameraNoise->set_amplitude_gain(0.f);
}

} // namespace sk::game
