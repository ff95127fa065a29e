#include "game/ui/Music.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/screen.h"
#include "game/content/music_tracks.h"
#include "game/content/sounds.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"

namespace sk::game {

namespace {
// How fast the drive layer's level moves, in its 0-to-1 range a real second: a new wave brings
// it up over a few seconds rather than at a stroke.
constexpr float kDriveGlidePerSecond = 0.1f;
} // namespace

void Music::on_created() {
    runtime().service<Screen>().set_resolution(1920, 1080, true);
    runtime().clock().set_time_scale(1.f);
    AllMuted = SaveSystem->Music;
    AllMutedSFX = SaveSystem->Sound;
    // Made now, so that it is among the sources followed from the start.
    const std::string_view layer = MusicClip ? content::music_layer(MusicClip->name()) : std::string_view();
    if (!layer.empty()) {
        layer_ = &object().add<AudioSource>();
        layer_->set_clip(runtime().service<content::SoundLibrary>().get(layer));
        layer_->set_loop(true);
        layer_->set_volume(0.f);
        if (const AudioManager* audio = object().get<AudioManager>())
            layer_->set_output_group(audio->mixerGroup);
    }
}

void Music::on_started() {
    // Sources made later (enemies that spawn, effects) are never followed.
    for (AudioSource* s : active_audio_sources(scene()))
        AUS.push_back({s, s->object().id()});
}

void Music::start_track() {
    track_started_ = true;
    AudioManager& audio = *object().get<AudioManager>();
    // With a device, a clip's first play makes its samples: the layer's goes first, so that its
    // second play below follows the track's within the same moment.
    if (layer_)
        layer_->play();
    audio.Play(SongName);
    for (const Sound& s : audio.sounds)
        if (s.name == SongName) {
            track_ = s.source;
            break;
        }
    if (layer_) {
        layer_->set_pitch(track_ ? track_->pitch() : 1.f);
        layer_->play();
    }
}

void Music::on_update() {
    // A loop takes a tenth of a second or more to make (in a browser): not before the scene's
    // first frame is drawn, so that a start shows the scene at once.
    if (!track_started_ && ++updates_ > 1)
        start_track();
    if (layer_)
        follow_drive();
    const bool music = SaveSystem->Music;
    if (music == AllMuted) {
        set_mute(true, !music);
        AllMuted = !music;
        return;
    }
    const bool sound = SaveSystem->Sound;
    if (sound == AllMutedSFX) {
        set_mute(false, !sound);
        AllMutedSFX = !sound;
    }
}

void Music::set_mute(bool music, bool mute) {
    const Scene& s = scene();
    for (const Followed& f : AUS) {
        if (!s.find_by_id(f.object_id))
            continue;
        if ((f.source->clip() == MusicClip || f.source == layer_) == music)
            f.source->set_mute(mute);
    }
}

void Music::SetWave(int wave) {
    layer_target_ = content::music_layer_level(wave);
}

void Music::follow_drive() {
    const float step = kDriveGlidePerSecond * runtime().clock().real_delta_time();
    layer_level_ += std::clamp(layer_target_ - layer_level_, -step, step);
    const float volume = (track_ ? track_->volume() : 0.f) * layer_level_;
    if (volume != layer_->volume())
        layer_->set_volume(volume);
}

} // namespace sk::game
