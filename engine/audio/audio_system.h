#pragma once
// The audio output: owns the OpenAL device and context, the device copies of clips, mixer group
// volumes, and advances every source's playback each frame.
//
// Without a device (headless runs, tests, a machine with no sound) everything runs the same and
// silently. The app opens the device for windowed play; tests measure the mix on an offline one.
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
    /// Opens an offline stereo float device at `rate` (OpenAL Soft's loopback) that plays only
    /// when render() asks, for measuring the mix; false where the library has no loopback.
    bool open_loopback(int rate);
    /// Mixes the next `frames` stereo frames of a loopback device into `out` (interleaved left,
    /// right); zeros without one.
    void render(float* out, int frames);
    void close_device();
    bool has_device() const { return device_ != nullptr; }

    /// Volume of a mixer group, 0 to 1 (clamped); groups never set are at 1.
    void set_group_volume(const MixerGroup& group, float volume);
    float group_volume(const MixerGroup& group) const;
    void set_master_volume(float volume);
    float master_volume() const { return master_; }

    /// Where the listener hears from: the view's centre x and half width in world units. Placed
    /// sources pan by their x against it; without a listener every sound is in the middle.
    void set_listener(float x, float half_width);
    void clear_listener() { listener_.reset(); }
    /// The direction a placed source at world x is heard from, in radians right of centre
    /// (0 without a listener); at most kMaxPanAngle either way.
    float pan_angle(float x) const;
    static constexpr float kMaxPanAngle = 0.35f;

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
    void device_place(AudioSource& source);
    bool start_context(void* device, bool loopback);
    void release_device_source(AudioSource& source);
    unsigned buffer_for(const ClipRef& clip);
    void prune_buffers();

    const Clock* clock_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::map<MixerGroup, float, std::less<>> groups_;
    float master_ = 1.f;
    struct Listener {
        float x = 0.f;
        float half_width = 1.f;
    };
    std::optional<Listener> listener_;

    void* device_ = nullptr;     // ALCdevice*
    void* context_ = nullptr;    // ALCcontext*
    void (*render_)() = nullptr; // alcRenderSamplesSOFT of a loopback device
    int loopback_rate_ = 0;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::uint64_t frames_ = 0;
};

} // namespace sk
