#pragma once
// The scene's music and the two switches' effect. Sits on the sound catalogue's object. When
// created it asks for the 1920x1080 full-screen resolution and puts the game time scale back to 1
// (which restarts game time after a scene change made while it was stopped); when started it
// takes the list of audio sources, and from the scene's second frame plays its track; every
// frame it mutes or unmutes them as the record's Music and Sound flags say, music first, at most
// one group a frame.
//
// A track with a drive layer (the arena's) also gets a second source, started in step with the
// track and followed as music; its volume is the track's times a level that glides toward what
// the current wave asks for (SetWave).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sk {
class AudioSource;
}

namespace sk::game {

class HighScore;

class Music final : public Component {
  public:
    /// Scene data: the catalogue entry of the scene's track.
    std::string SongName;
    /// Scene data: the progress record.
    HighScore* SaveSystem = nullptr;
    /// Scene data: a source with this clip is music; every other source is a sound.
    ClipRef MusicClip;

    void on_created() override;
    void on_started() override;
    void on_update() override;

    /// The wave spawner tells which wave is on (1 for the first); a track with a drive layer
    /// brings the layer up as the waves go on.
    void SetWave(int wave);

    bool all_muted() const { return AllMuted; }
    bool all_muted_sfx() const { return AllMutedSFX; }
    /// How many sources the component follows (those of active objects when it started).
    std::size_t followed_sources() const { return AUS.size(); }
    /// The drive layer's source; null for a track without one.
    const AudioSource* drive_layer() const { return layer_; }
    /// The drive layer's level now and the one it glides toward, 0 to 1 of the track's volume.
    float drive_level() const { return layer_level_; }
    float drive_target() const { return layer_target_; }

  private:
    // A source is kept with its object's id: an object present at the start may be removed
    // later, and a gone source is left alone rather than touched.
    struct Followed {
        AudioSource* source;
        std::uint64_t object_id;
    };
    void start_track();
    void set_mute(bool music, bool mute);
    void follow_drive();

    /// Opposite of what the flags ask when created, so the first frames apply both.
    bool AllMuted = false;
    bool AllMutedSFX = false;
    std::vector<Followed> AUS;
    bool track_started_ = false;
    int updates_ = 0;
    AudioSource* track_ = nullptr; // the source of the SongName entry
    AudioSource* layer_ = nullptr;
    float layer_level_ = 0.f;
    float layer_target_ = 0.f;
};

} // namespace sk::game
