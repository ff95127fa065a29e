#include "game/ui/Music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/screen.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"

namespace sk::game {

void Music::on_created() {
    runtime().service<Screen>().set_resolution(1920, 1080, true);
    runtime().clock().set_time_scale(1.f);
    AllMuted = SaveSystem->Music;
    AllMutedSFX = SaveSystem->Sound;
}

void Music::on_started() {
    object().get<AudioManager>()->Play(SongName);
    // Sources made later (enemies that spawn, effects) are never followed.
    for (AudioSource* s : active_audio_sources(scene()))
        AUS.push_back({s, s->object().id()});
}

void Music::on_update() {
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
        if ((f.source->clip() == MusicClip) == music)
            f.source->set_mute(mute);
    }
}

} // namespace sk::game
