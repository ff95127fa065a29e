#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace sk {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)), sample_rate_(sample_rate > 0 ? sample_rate : 1),
      length_(static_cast<float>(static_cast<double>(samples_.size()) / sample_rate_)) {}

float AudioClip::peak() const {
    float p = 0.f;
    for (float s : samples_)
        p = std::max(p, std::fabs(s));
    return p;
}

std::vector<std::int16_t> AudioClip::to_int16() const {
    std::vector<std::int16_t> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const float s = std::clamp(samples_[i], -1.f, 1.f);
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.f));
    }
    return out;
}

} // namespace sk
