#pragma once
// The scene's music and the two switches' effect. Sits on the sound catalogue's object. When
// created it asks for the 1920x1080 full-screen resolution and puts the game time scale back to 1
// (which restarts game time after a scene change made while it was stopped); when started it
// plays the scene's track and takes the list of audio sources; every frame it mutes or unmutes
// them as the record's Music and Sound flags say, music first, at most one group a frame.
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

    bool all_muted() const { return AllMuted; }
    bool all_muted_sfx() const { return AllMutedSFX; }
    /// How many sources the component follows (those of active objects when it started).
    std::size_t followed_sources() const { return AUS.size(); }

  private:
    // A source is kept with its object's id: an object present at the start may be removed
    // later, and a gone source is left alone rather than touched.
    struct Followed {
        AudioSource* source;
        std::uint64_t object_id;
    };
    void set_mute(bool music, bool mute);

    /// Opposite of what the flags ask when created, so the first frames apply both.
    bool AllMuted = false;
    bool AllMutedSFX = false;
    std::vector<Followed> AUS;
};

} // namespace sk::game
