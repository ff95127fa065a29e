/*
 * Advances every attached source by real time each frame and mirrors its state into OpenAL while a
 * device is open. Sources hold the truth about playing and position; the device calls do nothing
 * without a device, so timing is the same in a silent run. Device sources are made at a source's
 * first play, and buffers are shared by the sources that play the same clip. Group volume goes
 * into each source's gain, while master volume sits on the listener.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace sk {

namespace {

ALCdevice* as_device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* as_context(void* p) { return static_cast<ALCcontext*>(p); }

// The device refuses a pitch of 0; a stopped-looking crawl is the nearest it plays.
constexpr float kMinDevicePitch = 1e-4f;

#ifndef ALC_OUTPUT_LIMITER_SOFT
// Lets the code compile against headers without this constant; the extension check in
// start_context decides at run time whether it is used.
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#endif

} // namespace

// Clears the back pointers so that sources outliving the system do not detach from it in their
// destructors.
AudioSystem::~AudioSystem() {
    close_device();
    for (AudioSource* s : sources_)
        s->system_ = nullptr;
}

bool AudioSystem::open_device() {
    if (device_)
        return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log::info("No audio device; the game runs without sound");
        return false;
    }
    // On failure start_context has already closed the device, so it must not be closed again here.
    if (!start_context(device, false)) {
        log::info("The audio device could not be used; the game runs without sound");
        return false;
    }
    const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    log::info(std::string("Audio device: ") + (name ? name : "default"));
    // Sources already playing are heard from their next play.
    return true;
}

bool AudioSystem::open_loopback(int rate) {
#ifdef ALC_SOFT_loopback
    if (device_ || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render)
        return false;
    ALCdevice* device = open(nullptr);
    if (!device)
        return false;
    // Must be set before start_context, which puts the rate into the context attributes.
    loopback_rate_ = rate;
    if (!start_context(device, true))
        return false;
    render_ = reinterpret_cast<void (*)()>(render);
    return true;
#else
    (void)rate;
    return false;
#endif
}

void AudioSystem::render(float* out, int frames) {
#ifdef ALC_SOFT_loopback
    if (device_ && render_) {
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(as_device(device_), out, frames);
        return;
    }
#endif
    // Without a loopback device the output is silence. The buffer holds two interleaved channels,
    // so 256 frames take 512 floats.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
}

// Takes over the device: it is stored on success and closed on failure. device_ is set only once a
// context is current, so the other methods can take a non-null device_ to mean that OpenAL calls
// work.
bool AudioSystem::start_context(void* device_ptr, bool loopback) {
    ALCdevice* device = as_device(device_ptr);
    // The limiter keeps a crowd of loud sounds from clipping the master.
    std::vector<ALCint> attrs;
#ifdef ALC_SOFT_loopback
    if (loopback) {
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT, ALC_FREQUENCY, loopback_rate_});
    }
#else
    (void)loopback;
#endif
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
    // The attribute list is key and value pairs ended by a zero.
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    alListenerf(AL_GAIN, master_);
    return true;
}

// The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources go
// first, and both need the context that is destroyed after them. device_ is cleared last because
// release_device_source does nothing without it.
void AudioSystem::close_device() {
    if (!device_)
        return;
    for (AudioSource* s : sources_)
        release_device_source(*s);
    for (auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer.id);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(as_context(context_));
    alcCloseDevice(as_device(device_));
    context_ = nullptr;
    device_ = nullptr;
    render_ = nullptr;
}

// The lower bound on the half width keeps pan_angle from dividing by zero. Playing placed sources
// pick up the new listener at the next begin_frame.
void AudioSystem::set_listener(float x, float half_width) {
    listener_ = Listener{x, std::max(half_width, 1e-3f)};
}

// With the listener at 10 and a half width of 8, a source at x = 14 gets half of kMaxPanAngle;
// from x = 18 on it stays at the full angle.
float AudioSystem::pan_angle(float x) const {
    if (!listener_)
        return 0.f;
    return std::clamp((x - listener_->x) / listener_->half_width, -1.f, 1.f) * kMaxPanAngle;
}

void AudioSystem::set_group_volume(const MixerGroup& group, float volume) {
    // The volume is kept even when no source uses the group yet; a group never set counts as 1.
    groups_[group] = std::clamp(volume, 0.f, 1.f);
    if (device_)
        for (AudioSource* s : sources_)
            if (s->output_group() == group)
                device_params(*s);
}

float AudioSystem::group_volume(const MixerGroup& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 1.f : it->second;
}

void AudioSystem::set_master_volume(float volume) {
    master_ = std::clamp(volume, 0.f, 1.f);
    if (device_)
        alListenerf(AL_GAIN, master_);
}

std::optional<AudioSystem::DeviceState> AudioSystem::device_state(const AudioSource& source) const {
    if (!device_ || source.device_source_ == 0)
        return std::nullopt;
    const ALuint id = source.device_source_;
    DeviceState st;
    ALint state = 0, looping = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    alGetSourcei(id, AL_LOOPING, &looping);
    alGetSourcef(id, AL_GAIN, &st.gain);
    alGetSourcef(id, AL_PITCH, &st.pitch);
    alGetSourcef(id, AL_SEC_OFFSET, &st.seconds);
    st.playing = state == AL_PLAYING;
    st.looping = looping == AL_TRUE;
    return st;
}

void AudioSystem::begin_frame() {
    // The clock arrives with the first attached source; until then the step is 0.
    const float dt = clock_ ? clock_->real_delta_time() : 0.f;
    // By index: stopping a source never adds or removes one, but stay safe if a hook ever does.
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource& s = *sources_[i];
        const bool was = s.playing_;
        s.advance(dt);
        // A placed source is panned again every frame it plays, since its object or the listener
        // may have moved.
        if (was && !s.playing_)
            device_stop(s);
        else if (s.playing_ && s.placed_)
            device_place(s);
    }
    if (device_ && (++frames_ % 120) == 0)
        prune_buffers();
}

// Stores plain pointers: the source removes itself through detach in its destructor, and the clock
// must outlive its use in begin_frame.
void AudioSystem::attach(AudioSource& source, const Clock& clock) {
    clock_ = &clock;
    source.system_ = this;
    sources_.push_back(&source);
}

void AudioSystem::detach(AudioSource& source) {
    release_device_source(source);
    std::erase(sources_, &source);
    source.system_ = nullptr;
}

void AudioSystem::device_play(AudioSource& source) {
    if (!device_ || !source.clip_)
        return;
    if (source.device_source_ == 0) {
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR || id == 0)
            return; // out of device sources: this one stays silent
        source.device_source_ = id;
        // A flat 2-D game: sources sit around the listener, heard at one loudness whatever
        // their direction (device_place).
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(id, AL_ROLLOFF_FACTOR, 0.f);
    }
    device_place(source);
    const ALuint id = source.device_source_;
    ALint attached = 0;
    alGetSourcei(id, AL_BUFFER, &attached);
    const ALuint buffer = buffer_for(source.clip_);
    // OpenAL does not allow a playing source to change its buffer, hence the stop. When the same
    // clip is played again the buffer is left alone.
    if (static_cast<ALuint>(attached) != buffer) {
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    }
    // Settings made before the device source existed were skipped by device_params, so all of them
    // are sent now, before the sound starts.
    device_params(source);
    // Playing a playing source restarts it from the beginning.
    alSourcePlay(id);
}

void AudioSystem::device_stop(AudioSource& source) {
    if (device_ && source.device_source_ != 0)
        alSourceStop(source.device_source_);
}

void AudioSystem::device_clip_changed(AudioSource& source) {
    if (device_ && source.device_source_ != 0) {
        alSourceStop(source.device_source_);
        // Letting go of the buffer here allows prune_buffers to delete it once the old clip is
        // gone.
        alSourcei(source.device_source_, AL_BUFFER, 0);
    }
}

void AudioSystem::device_params(AudioSource& source) {
    if (!device_ || source.device_source_ == 0)
        return;
    const ALuint id = source.device_source_;
    // Master volume is left out because the listener gain already applies it; effective_gain
    // includes it for callers who want the full product.
    const float gain = source.mute_ ? 0.f : source.volume_ * group_volume(source.group_);
    alSourcef(id, AL_GAIN, gain);
    alSourcef(id, AL_PITCH, std::max(source.pitch_, kMinDevicePitch));
    alSourcei(id, AL_LOOPING, source.loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSystem::device_place(AudioSource& source) {
    if (!device_ || source.device_source_ == 0)
        return;
    if (!source.placed_ || !listener_) {
        alSource3f(source.device_source_, AL_POSITION, 0.f, 0.f, 0.f);
        return;
    }
    // On the unit circle in front of the listener, so only the direction changes.
    const float a = pan_angle(source.transform().position().x);
    // OpenAL's default listener looks along negative z, so angle 0 gives (0, 0, -1), straight
    // ahead, and a positive angle moves the sound to the right.
    alSource3f(source.device_source_, AL_POSITION, std::sin(a), 0.f, -std::cos(a));
}

void AudioSystem::release_device_source(AudioSource& source) {
    if (!device_ || source.device_source_ == 0)
        return;
    alSourceStop(source.device_source_);
    alSourcei(source.device_source_, AL_BUFFER, 0);
    alDeleteSources(1, &source.device_source_);
    // The zero id marks the source as having no device source, so a second release does nothing
    // and the next play makes a new one.
    source.device_source_ = 0;
}

// Finds or uploads the clip's buffer, keyed by the clip's address. The entry does not keep the
// clip alive, so a hit counts only while its clip still exists.
unsigned AudioSystem::buffer_for(const ClipRef& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired())
        return it->second.id;
    if (it != buffers_.end()) { // a new clip at the address of a gone one
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    // This reads the samples, so a clip made on first use is synthesised here, during its first
    // play on a device.
    const auto pcm = clip->to_int16();
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 clip->sample_rate());
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

void AudioSystem::prune_buffers() {
    // A buffer whose clip is gone is attached to no source (sources hold their clips).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            // erase returns the following entry, which is why the loop header has no increment.
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace sk
