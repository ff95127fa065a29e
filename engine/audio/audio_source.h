#pragma once
// A component that plays one clip at a time: looping, output group, volume, pitch and mute.
//
// The source keeps its own playback state (playing, position), advanced by the AudioSystem with
// real frame time times the pitch, so everything behaves the same with or without an audio device;
// a device only makes it heard. Audio runs in real time: a game time scale of 0 does not pause it.
//
// Rules:
//  - play() starts the clip from its beginning, also when the source is already playing.
//  - A muted source keeps playing silently; its position advances.
//  - A non-looping source stops at the end of its clip; a looping one wraps around.
//  - A source on an object that becomes inactive, is disabled or is removed stops.
//  - Changing the clip stops the source.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sk {

class AudioSystem;
class Scene;

/// The name of an output mixer group; the empty name is the master output alone.
using MixerGroup = std::string;

class AudioSource final : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const ClipRef& clip() const { return clip_; }
    void set_clip(ClipRef clip);

    bool loop() const { return loop_; }
    void set_loop(bool on);

    const MixerGroup& output_group() const { return group_; }
    void set_output_group(MixerGroup group);

    /// 0 to 1; values outside are clamped.
    float volume() const { return volume_; }
    void set_volume(float volume);

    /// Playback speed; 1 is the clip's own pitch. Values below 0 are taken as 0.
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);

    /// A placed source pans by its object's world x against the listener; an unplaced one
    /// (music, the interface) stays in the middle.
    bool placed() const { return placed_; }
    void set_placed(bool on);

    bool mute() const { return mute_; }
    void set_mute(bool on);

    /// Starts the clip from its beginning; without a clip nothing plays.
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    /// Seconds into the clip.
    float time() const { return time_; }

    /// The gain heard: volume times the group's and master volume, 0 while muted.
    float effective_gain() const;

    void on_created() override;
    void on_removed() override;

private:
    friend class AudioSystem;
    AudioSystem& system();
    /// Moves the position on by real_seconds of playback.
    void advance(float real_seconds);

    ClipRef clip_;
    bool loop_ = false;
    MixerGroup group_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool mute_ = false;
    bool placed_ = false;
    bool playing_ = false;
    float time_ = 0.f;

    AudioSystem* system_ = nullptr;
    unsigned device_source_ = 0; // the device's source, made at the first play with a device
};

/// Every audio source on an active object of the scene, in creation order.
std::vector<AudioSource*> active_audio_sources(const Scene& scene);

} // namespace sk
