#pragma once
// Small building blocks for the synthesised sounds: oscillators, noise, envelopes and filters.
// Everything is deterministic (noise has its own seed), so a clip is the same on every start.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sk::game::content::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

inline float midi_hz(int note) {
    return 440.f * std::exp2((static_cast<float>(note) - 69.f) / 12.f);
}

/// How many samples `seconds` take at the rate.
inline std::size_t frames_in(float seconds, int rate = kRate) {
    return static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
}

/// Samples for `seconds` at the rate.
inline std::vector<float> silence(float seconds, int rate = kRate) {
    return std::vector<float>(frames_in(seconds, rate), 0.f);
}

/// White noise in [-1, 1] from xorshift32.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) * (2.f / 4294967295.f) - 1.f;
    }

  private:
    std::uint32_t state_;
};

/// Band-limited oscillators (polyBLEP edges keep square and saw from sounding harsh).
/// Every call steps the phase: use one Osc per waveform in a mix.
class Osc {
  public:
    explicit Osc(int rate = kRate) : inv_rate_(1.f / static_cast<float>(rate)) {}
    float sine(float hz) { return std::sin(kTwoPi * advance(hz)); }
    float triangle(float hz) {
        const float p = advance(hz);
        return 4.f * std::fabs(p - 0.5f) - 1.f;
    }
    float saw(float hz) {
        const float dt = hz * inv_rate_;
        const float p = advance(hz);
        return 2.f * p - 1.f - blep(p, dt);
    }
    float square(float hz, float duty = 0.5f) {
        const float dt = hz * inv_rate_;
        const float p = advance(hz);
        float q = p - duty;
        if (q < 0.f)
            q += 1.f;
        // Less the pulse's mean, so a narrow pulse adds no thump of DC under its envelope.
        return (p < duty ? 1.f : -1.f) + blep(p, dt) - blep(q, dt) - (2.f * duty - 1.f);
    }

  private:
    // Returns the phase before the step, in [0, 1).
    float advance(float hz) {
        const float p = phase_;
        phase_ += hz * inv_rate_;
        if (phase_ >= 1.f) // below the Nyquist rate a step is under a whole cycle
            phase_ -= 1.f;
        return p;
    }
    static float blep(float t, float dt) {
        if (dt <= 0.f)
            return 0.f;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.f;
        }
        if (t > 1.f - dt) {
            t = (t - 1.f) / dt;
            return t * t + t + t + 1.f;
        }
        return 0.f;
    }
    float inv_rate_;
    float phase_ = 0.f;
};

/// A state-variable filter (trapezoidal, stays stable while its cutoff sweeps).
class Filter {
  public:
    explicit Filter(int rate = kRate) : rate_(static_cast<float>(rate)) {}
    void set(float cutoff_hz, float q = 0.707f) {
        const float fc = std::fmin(cutoff_hz, rate_ * 0.45f);
        const float g = std::tan(std::numbers::pi_v<float> * fc / rate_);
        k_ = 1.f / q;
        a1_ = 1.f / (1.f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.f * v1 - ic1_;
        ic2_ = 2.f * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        high_ = x - k_ * v1 - v2;
    }
    float low(float x) { return process(x), low_; }
    float band(float x) { return process(x), band_; }
    float high(float x) { return process(x), high_; }

  private:
    float rate_;
    float k_ = 1.f, a1_ = 0.f, a2_ = 0.f, a3_ = 0.f;
    float ic1_ = 0.f, ic2_ = 0.f;
    float low_ = 0.f, band_ = 0.f, high_ = 0.f;
};

/// exp(-t / tau): the shape of most percussive sounds.
inline float decay(float t, float tau) {
    return std::exp(-t / tau);
}

/// Exponential glide from a to b with time constant tau.
inline float glide(float t, float a, float b, float tau) {
    return b + (a - b) * std::exp(-t / tau);
}

/// Attack-decay-sustain-release over a note held for `held` seconds (release follows it).
inline float adsr(float t, float held, float a, float d, float s, float r) {
    auto level = [&](float u) {
        if (u < a)
            return u / a;
        if (u < a + d)
            return 1.f - (1.f - s) * (u - a) / d;
        return s;
    };
    if (t < held)
        return level(t);
    const float rt = t - held;
    return rt >= r ? 0.f : level(held) * (1.f - rt / r);
}

/// Scales the samples so that the largest is `peak` (silence stays silence).
void normalise(std::vector<float>& samples, float peak = 0.8f);
/// Short linear fades at both ends, so a clip never starts or stops with a click.
void fade_ends(std::vector<float>& samples, float in_seconds, float out_seconds, int rate = kRate);
/// tanh drive: thickens shots and blasts without hard clipping.
void saturate(std::vector<float>& samples, float drive);
/// Adds a delayed, quieter copy (an echo off the arena walls).
void add_echo(std::vector<float>& samples, float delay_seconds, float gain, int rate = kRate);

} // namespace sk::game::content::synth
