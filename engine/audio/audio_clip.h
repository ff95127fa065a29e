#pragma once
// A clip: mono samples at a sample rate, shared by every source that plays it. Clips are made once
// (synthesised at start-up, or on first use) and never change, so sources and the output share them
// freely.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sk {

class AudioClip final {
  public:
    /// Samples are kept as given (nominally -1 to 1); the device copy clamps them.
    AudioClip(std::string name, std::vector<float> samples, int sample_rate);
    /// A clip of `frames` samples that `make` synthesises the first time anything reads them (a
    /// long music loop that a run without an audio device never plays). `make` must return
    /// exactly `frames` samples.
    AudioClip(std::string name, std::size_t frames, int sample_rate,
              std::function<std::vector<float>()> make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const;
    int sample_rate() const { return sample_rate_; }
    std::size_t frame_count() const { return frames_; }
    /// Seconds.
    float length() const { return length_; }
    /// The largest absolute sample.
    float peak() const;
    /// Samples as signed 16-bit, clamped to the format's range (what the device is given).
    std::vector<std::int16_t> to_int16() const;

  private:
    std::string name_;
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    bool lazy_ = false;
    std::size_t frames_;
    int sample_rate_;
    float length_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

inline ClipRef make_clip(std::string name, std::vector<float> samples, int sample_rate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sample_rate);
}

inline ClipRef make_clip_on_first_use(std::string name, std::size_t frames, int sample_rate,
                                      std::function<std::vector<float>()> make) {
    return std::make_shared<const AudioClip>(std::move(name), frames, sample_rate, std::move(make));
}

} // namespace sk
