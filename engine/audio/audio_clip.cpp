/*
 * Holds a clip's samples, either given at construction or synthesised on the first read. Frame
 * count and length are settled by the constructors, so asking for them never starts synthesis,
 * while peak and 16-bit conversion read through samples() and do.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace sk {

// frames_ counts samples_ after the move, which relies on samples_ being declared before it in the
// class.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)), frames_(samples_.size()),
      sample_rate_(sample_rate > 0 ? sample_rate : 1),
      length_(static_cast<float>(static_cast<double>(frames_) / sample_rate_)) {}

AudioClip::AudioClip(std::string name, std::size_t frames, int sample_rate,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)), make_(std::move(make)), lazy_(true), frames_(frames),
      sample_rate_(sample_rate > 0 ? sample_rate : 1),
      length_(static_cast<float>(static_cast<double>(frames_) / sample_rate_)) {}

const std::vector<float>& AudioClip::samples() const {
    // Threads racing for the first read wait for one synthesis; make_ is then dropped, freeing
    // whatever it captured.
    if (lazy_)
        std::call_once(made_, [this] {
            samples_ = make_();
            samples_.resize(frames_); // the length was promised before the samples existed
            make_ = nullptr;
        });
    return samples_;
}

float AudioClip::peak() const {
    float p = 0.f;
    for (float s : samples())
        p = std::max(p, std::fabs(s));
    return p;
}

std::vector<std::int16_t> AudioClip::to_int16() const {
    const std::vector<float>& in = samples();
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const float s = std::clamp(in[i], -1.f, 1.f);
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.f));
    }
    return out;
}

} // namespace sk
