/*
 * Checks the synthesis building blocks by measuring their output: oscillators by counted zero
 * crossings, the filter by the peak it lets through, and the envelope, normaliser and echo by
 * small worked values.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/content/sound_synth.h"

namespace sk::game::content::synth {
namespace {

// Upward zero crossings over one second: the frequency in Hz.
template <class Wave> int crossings_per_second(Wave wave) {
    // The wave is called kRate times, one second of samples. A wave that starts at zero and rises
    // has its first crossing uncounted, hence the callers' tolerance of 2.
    int n = 0;
    float prev = wave();
    for (int i = 1; i < kRate; ++i) {
        const float v = wave();
        if (prev < 0.f && v >= 0.f)
            ++n;
        prev = v;
    }
    return n;
}

TEST(SynthTest, OscillatorsRunAtTheirFrequency) {
    for (float hz : {110.f, 440.f, 1318.5f}) {
        SCOPED_TRACE(hz);
        // Each oscillator keeps its own phase between calls, so every waveform gets a fresh one.
        Osc sine, tri, saw, square;
        EXPECT_NEAR(crossings_per_second([&] { return sine.sine(hz); }), hz, 2.f);
        EXPECT_NEAR(crossings_per_second([&] { return tri.triangle(hz); }), hz, 2.f);
        EXPECT_NEAR(crossings_per_second([&] { return saw.saw(hz); }), hz, 2.f);
        EXPECT_NEAR(crossings_per_second([&] { return square.square(hz, 0.25f); }), hz, 2.f);
    }
    EXPECT_FLOAT_EQ(midi_hz(69), 440.f);
    EXPECT_NEAR(midi_hz(60), 261.63f, 0.01f);
}

TEST(SynthTest, FilterPassesAndStopsByFrequency) {
    // Steady-state amplitude of a sine through the low and high outputs of a 1 kHz filter.
    auto amplitude = [](float hz, bool low) {
        Filter f;
        f.set(1000.f);
        Osc osc;
        float peak = 0.f;
        for (int i = 0; i < kRate / 2; ++i) {
            const float x = osc.sine(hz);
            const float y = low ? f.low(x) : f.high(x);
            // The first quarter second is skipped so the filter's start-up response does not count
            // towards the peak.
            if (i > kRate / 4)
                peak = std::fmax(peak, std::fabs(y));
        }
        return peak;
    };
    EXPECT_NEAR(amplitude(100.f, true), 1.f, 0.05f);
    EXPECT_LT(amplitude(8000.f, true), 0.03f);
    EXPECT_LT(amplitude(100.f, false), 0.03f);
    EXPECT_NEAR(amplitude(8000.f, false), 1.f, 0.05f);
}

TEST(SynthTest, EnvelopeAndHelpers) {
    EXPECT_FLOAT_EQ(adsr(0.005f, 1.f, 0.01f, 0.1f, 0.5f, 0.2f), 0.5f);  // half way up the attack
    EXPECT_FLOAT_EQ(adsr(0.5f, 1.f, 0.01f, 0.1f, 0.5f, 0.2f), 0.5f);    // sustain
    // The note is held for 1 s, then released over 0.2 s from the sustain level 0.5; 0.1 s into
    // that leaves 0.25.
    EXPECT_NEAR(adsr(1.1f, 1.f, 0.01f, 0.1f, 0.5f, 0.2f), 0.25f, 1e-5f); // half way through release
    EXPECT_FLOAT_EQ(adsr(1.3f, 1.f, 0.01f, 0.1f, 0.5f, 0.2f), 0.f);
    std::vector<float> s = {0.f, -2.f, 1.f};
    // The peak is 2 by magnitude, so all samples scale by 0.8 / 2 = 0.4, signs kept.
    normalise(s);
    EXPECT_EQ(s, (std::vector<float>{0.f, -0.8f, 0.4f}));
    std::vector<float> quiet(4, 0.f);
    // Silence has a peak of zero and must come back unchanged instead of being divided by it.
    normalise(quiet);
    EXPECT_EQ(quiet, std::vector<float>(4, 0.f));
    std::vector<float> e = {1.f, 0.f, 0.f, 0.f};
    // A delay of 2 / kRate seconds is two samples, so the 1 at index 0 returns as 0.5 at index 2,
    // and the buffer keeps its length.
    add_echo(e, 2.f / kRate, 0.5f);
    EXPECT_EQ(e, (std::vector<float>{1.f, 0.f, 0.5f, 0.f}));
}

} // namespace
} // namespace sk::game::content::synth
