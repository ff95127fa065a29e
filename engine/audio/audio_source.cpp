/*
 * Keeps a source's own playing flag and position, and passes each change on to the AudioSystem,
 * which mirrors it to a device if there is one. The system is looked up and joined on first need,
 * then remembered until either side is destroyed.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace sk {

AudioSource::~AudioSource() {
    if (system_)
        system_->detach(*this);
}

AudioSystem& AudioSource::system() {
    if (!system_)
        runtime().service<AudioSystem>().attach(*this, runtime().clock());
    return *system_;
}

void AudioSource::on_created() { system(); }

void AudioSource::on_removed() { stop(); }

void AudioSource::set_clip(ClipRef clip) {
    if (clip == clip_)
        return;
    // Stopping comes first because a playing source must have a clip of positive length; advance()
    // relies on that when it reads and divides by the length.
    stop();
    clip_ = std::move(clip);
    system().device_clip_changed(*this);
}

void AudioSource::set_loop(bool on) {
    loop_ = on;
    system().device_params(*this);
}

void AudioSource::set_output_group(MixerGroup group) {
    group_ = std::move(group);
    system().device_params(*this);
}

void AudioSource::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    system().device_params(*this);
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = std::max(pitch, 0.f);
    system().device_params(*this);
}

void AudioSource::set_placed(bool on) {
    placed_ = on;
    system().device_place(*this);
}

void AudioSource::set_mute(bool on) {
    mute_ = on;
    system().device_params(*this);
}

void AudioSource::play() {
    time_ = 0.f;
    playing_ = clip_ && clip_->length() > 0.f;
    if (playing_)
        system().device_play(*this);
}

// Uses system_ directly, so stopping a source that never joined a system does not attach it.
void AudioSource::stop() {
    const bool was = playing_;
    playing_ = false;
    time_ = 0.f;
    if (was && system_)
        system_->device_stop(*this);
}

float AudioSource::effective_gain() const {
    if (mute_)
        return 0.f;
    const float group = system_ ? system_->group_volume(group_) : 1.f;
    const float master = system_ ? system_->master_volume() : 1.f;
    return volume_ * group * master;
}

void AudioSource::advance(float real_seconds) {
    if (!playing_)
        return;
    if (!live()) {
        stop();
        return;
    }
    const float length = clip_->length();
    // With a 2 s clip at 1.9 s, a 0.1 s frame at pitch 2 reaches 2.1 s: a looping source continues
    // at 0.1 s, another stops.
    time_ += real_seconds * pitch_;
    if (time_ < length)
        return;
    if (loop_)
        time_ = std::fmod(time_, length);
    else
        stop();
}

std::vector<AudioSource*> active_audio_sources(const Scene& scene) {
    return scene.find_objects_of_type<AudioSource>();
}

} // namespace sk
