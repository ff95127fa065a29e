#include "engine/render/camera_noise.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"

namespace sk {

void CameraNoise::on_created() {
    // Phases from the object id: every camera shakes its own way, and runs repeat exactly.
    std::uint64_t x = object().id() * 0x9E3779B97F4A7C15ull + 1;
    for (float& s : seed_) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 29;
        s = static_cast<float>(x % 10000) / 10000.f * glm::two_pi<float>();
    }
}

void CameraNoise::set_profile(float amplitude_units, float frequency_hz) {
    profile_amplitude_ = amplitude_units;
    profile_frequency_ = frequency_hz;
}

void CameraNoise::advance(float seconds) {
    phase_ += static_cast<double>(seconds) * profile_frequency_ * frequency_gain_;
}

glm::vec2 CameraNoise::offset() const {
    if (amplitude_gain_ <= 0.f)
        return glm::vec2(0.f);
    // Two sines per axis at unrelated rates: smooth, never visibly periodic in a short shake.
    const float p = static_cast<float>(std::fmod(phase_, 1000.0)) * glm::two_pi<float>();
    const float x = 0.65f * std::sin(p + seed_[0]) + 0.35f * std::sin(2.31f * p + seed_[1]);
    const float y = 0.65f * std::sin(1.13f * p + seed_[2]) + 0.35f * std::sin(2.71f * p + seed_[3]);
    return glm::vec2(x, y) * (profile_amplitude_ * amplitude_gain_);
}

} // namespace sk
