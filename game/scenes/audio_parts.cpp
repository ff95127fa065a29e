#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/content/sounds.h"
#include "game/scenes/scene_parts.h"
#include "game/ui/AudioManager.h"

namespace sk::game {

namespace {
// Base volumes: every effect peaks at the same level, so the loud ones sit lower in the mix.
struct Entry {
    std::string_view name;
    float volume;
};
constexpr Entry kEffects[] = {
    {"PickUpSound", 0.7f},   {"ExplosionSound2", 0.8f}, {"HurtSound6", 0.55f}, {"Simple bell sound", 0.6f},
    {"HurtSound2", 0.7f},    {"SlideSound3", 0.6f},     {"BuySound", 0.75f},   {"NotEnoughMoney", 0.7f},
    {"ButtonTap", 0.6f},     {"ButtonBack", 0.6f},
};
// Measured: the music about 10 dB under the loudest moments of a crowded fight.
constexpr float kMusicVolume = 0.6f;
} // namespace

AudioManager& add_sound_catalogue(Scene& scene, HighScore& record, std::string_view music_clip) {
    auto& library = scene.runtime().service<content::SoundLibrary>();
    Object& o = scene.create("AudioManager");
    auto& audio = o.add<AudioManager>();
    audio.SaveScript = &record;
    audio.mixerGroup = "Master";
    for (const Entry& e : kEffects) {
        Sound s;
        s.name = std::string(e.name);
        s.clip = library.get(e.name);
        s.volume = e.volume;
        audio.sounds.push_back(std::move(s));
    }
    // The music track under the name the volume slider plays, and under its own.
    ClipRef music = library.get(music_clip);
    for (std::string_view name : {std::string_view("Music"), music_clip}) {
        Sound s;
        s.name = std::string(name);
        s.clip = music;
        s.volume = kMusicVolume;
        s.volumeVariance = 0.f;
        s.pitchVariance = 0.f;
        s.loop = true;
        audio.sounds.push_back(std::move(s));
    }
    audio.MusicClip = music;
    return audio;
}

} // namespace sk::game
