/*
 * Looks up the progress record and the sound catalogue once at creation and plays SoundName on a
 * tap while sound is on.
 */
#include "game/ui/ButtonSound.h"

#include "engine/core/scene.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"

namespace sk::game {

void ButtonSound::on_created() {
    SaveScript = scene().find_object_of_type<HighScore>();
    AU = scene().find_object_of_type<AudioManager>();
}

void ButtonSound::OnTap() {
    if (SaveScript->Sound)
        AU->Play(SoundName);
}

} // namespace sk::game
