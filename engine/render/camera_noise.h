#pragma once
// Shake for a virtual camera: moves the view by a smooth pseudo-random offset. The amplitude gain
// says how far (0 leaves the view still), the frequency gain how fast. The profile gives the
// distance and rate of one unit of gain. Sits on the virtual camera's object, which advances it.
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace sk {

class CameraNoise final : public Component {
  public:
    float amplitude_gain() const { return amplitude_gain_; }
    void set_amplitude_gain(float gain) { amplitude_gain_ = gain; }
    float frequency_gain() const { return frequency_gain_; }
    void set_frequency_gain(float gain) { frequency_gain_ = gain; }

    /// World units of displacement and cycles per second for a gain of 1.
    void set_profile(float amplitude_units, float frequency_hz);
    float profile_amplitude() const { return profile_amplitude_; }
    float profile_frequency() const { return profile_frequency_; }

    /// Moves the noise on by `seconds` (game seconds; a paused game holds the offset).
    void advance(float seconds);
    /// The current offset of the view; exactly zero while the amplitude gain is 0 or below.
    glm::vec2 offset() const;

    void on_created() override;

  private:
    float amplitude_gain_ = 0.f;
    float frequency_gain_ = 1.f;
    float profile_amplitude_ = 0.12f;
    float profile_frequency_ = 7.f;
    double phase_ = 0.0;
    float seed_[4] = {0.f, 1.7f, 3.1f, 4.9f};
};

} // namespace sk
