#pragma once
// The sound catalogue: plays the game's short sounds and its music track by name. When created it
// gives every entry an audio source of its own on this object; each play sets the entry's volume
// from the player's volume setting and varies volume and pitch a little at random, drawn from the
// runtime's cosmetic generator.
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "game/ui/Sound.h"

namespace sk::game {

class HighScore;

class AudioManager final : public Component {
public:
    /// Output group of every entry's source.
    MixerGroup mixerGroup;
    /// The entries, in a fixed order; the first of two with one name is the one played.
    std::vector<Sound> sounds;
    /// An entry whose clip is this clip takes the music volume; every other one the sound volume.
    ClipRef MusicClip;
    /// Read on every play for the volume settings.
    HighScore* SaveScript = nullptr;

    /// One source per entry: clip, looping and output group. Volume and pitch wait for a play.
    void on_created() override;

    /// Sets the entry's volume and pitch and starts its source from the beginning; an unknown
    /// name only logs a warning.
    void Play(std::string_view sound);
    /// Sets the entry's volume from the volume setting now, without variance and without starting
    /// it again: a playing track follows the volume slider while it is dragged. An unknown name
    /// changes nothing.
    void ApplyVolume(std::string_view sound);
};

} // namespace sk::game
