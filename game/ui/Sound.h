#pragma once
// One entry of the sound catalogue: a plain record kept in AudioManager::sounds and set in the
// scene. Its source is made by the catalogue when the catalogue is created.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace sk::game {

struct Sound {
    /// Compared exactly, case-sensitive.
    std::string name;
    ClipRef clip;
    /// 0 to 1: base volume at full volume setting.
    float volume = 0.75f;
    /// 0 to 1: width of the random volume spread as a fraction of the volume (0.1 is +-5 %).
    float volumeVariance = 0.1f;
    /// 0.1 to 3: base pitch, 1 being the clip's own.
    float pitch = 1.f;
    /// 0 to 1: width of the random pitch spread as a fraction of the pitch.
    float pitchVariance = 0.1f;
    bool loop = false;
    /// Kept with the entry only: every source goes to the catalogue's own group.
    MixerGroup mixerGroup;
    /// Made when the catalogue is created; owned by the catalogue's object.
    AudioSource* source = nullptr;
};

} // namespace sk::game
