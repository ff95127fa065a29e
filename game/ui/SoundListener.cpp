/*
 * Sends the camera's horizontal centre and half width to the audio system at the start and on
 * every update, and clears them on removal. Without a camera on the object, nothing is sent.
 */
#include "game/ui/SoundListener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace sk::game {

void SoundListener::on_started() {
    on_update();
}

void SoundListener::on_update() {
    const Camera* camera = object().get<Camera>();
    if (!camera)
        return;
    runtime().service<AudioSystem>().set_listener(transform().position().x, camera->view().half_extent().x);
}

void SoundListener::on_removed() {
    runtime().service<AudioSystem>().clear_listener();
}

} // namespace sk::game
