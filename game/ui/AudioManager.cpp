/*
 * Gives each catalogue entry its own audio source at creation, then finds entries by name and
 * turns the player's percentage setting into that source's volume. Play and ApplyVolume repeat the
 * same name search and the same choice between music and sound setting, so a change to one belongs
 * in the other too.
 */
#include "game/ui/AudioManager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/progress/HighScore.h"

namespace sk::game {

namespace {
// A catalogue without a record plays as a fresh record would: at full volume.
constexpr float kDefaultSetting = 100.f;
} // namespace

void AudioManager::on_created() {
    for (Sound& s : sounds) {
        s.source = &object().add<AudioSource>();
        s.source->set_clip(s.clip);
        s.source->set_loop(s.loop);
        s.source->set_output_group(mixerGroup);
    }
}

void AudioManager::Play(std::string_view sound) {
    Sound* entry = nullptr;
    for (Sound& s : sounds) {
        if (s.name == sound) {
            entry = &s;
            break;
        }
    }
    if (!entry) {
        log::warning("Sound: " + std::string(sound) + " not found!");
        return;
    }
    float setting = kDefaultSetting;
    if (SaveScript)
        setting = entry->clip == MusicClip ? SaveScript->MusicValue : SaveScript->SoundValue;

    // Cosmetic: callers skip sounds while sound is off, which must not shift the run's draws.
    Random& random = runtime().cosmetic_random();
    // A volumeVariance of 0.2 gives r1 between -0.1 and 0.1, so with volume 0.5 and setting 80 the
    // source gets 0.36 to 0.44.
    const float r1 = random.range(-0.5f * entry->volumeVariance, 0.5f * entry->volumeVariance);
    entry->source->set_volume(entry->volume * setting / 100.f * (1.f + r1));
    const float r2 = random.range(-0.5f * entry->pitchVariance, 0.5f * entry->pitchVariance);
    entry->source->set_pitch(entry->pitch * (1.f + r2));
    entry->source->play();
}

void AudioManager::ApplyVolume(std::string_view sound) {
    for (Sound& s : sounds) {
        if (s.name != sound)
            continue;
        float setting = kDefaultSetting;
        if (SaveScript)
            setting = s.clip == MusicClip ? SaveScript->MusicValue : SaveScript->SoundValue;
        s.source->set_volume(s.volume * setting / 100.f);
        // Stops at the first match, the same entry Play picks when two share a name.
        return;
    }
}

} // namespace sk::game
