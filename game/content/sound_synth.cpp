/*
 * Passes that reshape a finished buffer of samples in place, leaving its length as it was.
 */
#include "game/content/sound_synth.h"

#include <algorithm>

namespace sk::game::content::synth {

void normalise(std::vector<float>& samples, float peak) {
    float top = 0.f;
    for (float s : samples)
        top = std::max(top, std::fabs(s));
    if (top <= 0.f)
        return;
    const float k = peak / top;
    for (float& s : samples)
        s *= k;
}

void fade_ends(std::vector<float>& samples, float in_seconds, float out_seconds, int rate) {
    const std::size_t n = samples.size();
    // Capped so that a fade longer than the clip stays inside it.
    const auto in = std::min(n, static_cast<std::size_t>(in_seconds * static_cast<float>(rate)));
    const auto out = std::min(n, static_cast<std::size_t>(out_seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void saturate(std::vector<float>& samples, float drive) {
    // Scales the curve so that an input of 1 still comes out as 1.
    const float norm = 1.f / std::tanh(drive);
    for (float& s : samples)
        s = std::tanh(s * drive) * norm;
}

void add_echo(std::vector<float>& samples, float delay_seconds, float gain, int rate) {
    const auto d = static_cast<std::size_t>(delay_seconds * static_cast<float>(rate));
    // Runs from the end back, so samples[i - d] is still the dry sound and a single echo results,
    // not a repeating train; what would ring past the end is cut off.
    for (std::size_t i = samples.size(); i-- > d;)
        samples[i] += gain * samples[i - d];
}

} // namespace sk::game::content::synth
