#pragma once
// The audio output: owns the OpenAL device and context, the device copies of clips, mixer group
// volumes, and advances every source's playback each frame.
//
// Without a device (headless runs, tests, a machine with no sound) everything runs the same and
// silently. The app opens the device for windowed play; nothing else does.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/service.h"

namespace sk {

class Clock;

class AudioSystem final : public RuntimeService {
public:
    AudioSystem() = default;
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the default output device. With none, logs an information line and stays silent;
    /// returns whether a device is open.
    bool open_device();
    void close_device();
    bool has_device() const { return device_ != nullptr; }

    /// Volume of a mixer group, 0 to 1 (clamped); groups never set are at 1.
    void set_group_volume(const MixerGroup& group, float volume);
    float group_volume(const MixerGroup& group) const;
    void set_master_volume(float volume);
    float master_volume() const { return master_; }

    /// Every source made so far and not yet gone, whatever its object's state.
    const std::vector<AudioSource*>& sources() const { return sources_; }

    /// What the device holds for a source, for checks; empty without a device or before the
    /// source's first play.
    struct DeviceState {
        bool playing = false;
        bool looping = false;
        float gain = 0.f;
        float pitch = 1.f;
        float seconds = 0.f;
    };
    std::optional<DeviceState> device_state(const AudioSource& source) const;

    /// Advances every playing source by the frame's real time.
    void begin_frame() override;

private:
    friend class AudioSource;
    void attach(AudioSource& source, const Clock& clock);
    void detach(AudioSource& source);
    // Device side of a source's changes; no-ops without a device.
    void device_play(AudioSource& source);
    void device_stop(AudioSource& source);
    void device_clip_changed(AudioSource& source);
    void device_params(AudioSource& source);
    void release_device_source(AudioSource& source);
    unsigned buffer_for(const ClipRef& clip);
    void prune_buffers();

    const Clock* clock_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::map<MixerGroup, float, std::less<>> groups_;
    float master_ = 1.f;

    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::uint64_t frames_ = 0;
};

} // namespace sk
