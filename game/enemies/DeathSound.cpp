#include "game/enemies/DeathSound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sk::game {

void DeathSound::on_update() {
    // Audio runs in real time, so the clip ends on time whatever the game time scale.
    const AudioSource* source = object().get<AudioSource>();
    if (!source || !source->is_playing())
        scene().remove(object());
}

} // namespace sk::game
