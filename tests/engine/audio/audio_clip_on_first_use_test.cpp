// A clip made on first use: its length is known at once, its samples are made once, by the first
// read of any kind, and are then what an eagerly made clip of the same samples holds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"

namespace sk {
namespace {

TEST(AudioClipOnFirstUse, LengthAtOnceSamplesOnceOnTheFirstRead) {
    const std::vector<float> samples = {0.f, 0.5f, -1.25f, 1.f, 0.25f, -0.5f, 0.f, 0.75f};
    const ClipRef eager = make_clip("eager", samples, 4);
    // Every kind of read is a first read for some clip.
    const struct {
        const char* what;
        bool (*read)(const AudioClip&, const AudioClip&);
    } reads[] = {
        {"samples", [](const AudioClip& c, const AudioClip& e) { return c.samples() == e.samples(); }},
        {"peak", [](const AudioClip& c, const AudioClip& e) { return c.peak() == e.peak(); }},
        {"device copy", [](const AudioClip& c, const AudioClip& e) { return c.to_int16() == e.to_int16(); }},
    };
    for (const auto& r : reads) {
        int made = 0;
        const ClipRef lazy = make_clip_on_first_use("lazy", samples.size(), 4, [&] {
            ++made;
            return samples;
        });
        EXPECT_EQ(lazy->frame_count(), 8u) << r.what;
        EXPECT_FLOAT_EQ(lazy->length(), 2.f) << r.what;
        EXPECT_EQ(lazy->sample_rate(), 4) << r.what;
        EXPECT_EQ(made, 0) << r.what << ": nothing is made before it is read";
        EXPECT_TRUE(r.read(*lazy, *eager)) << r.what;
        EXPECT_EQ(made, 1) << r.what;
        EXPECT_EQ(lazy->samples(), samples) << r.what;
        EXPECT_EQ(lazy->to_int16(), eager->to_int16()) << r.what;
        EXPECT_EQ(made, 1) << r.what << ": made once";
    }
}

TEST(AudioClipOnFirstUse, KeepsTheLengthItPromised) {
    // A maker that returns another length is held to the promise, so a source that started
    // from the length never reads past the samples.
    const ClipRef shorter = make_clip_on_first_use("short", 6, 2, [] {
        return std::vector<float>{1.f, 1.f};
    });
    const ClipRef longer = make_clip_on_first_use("long", 2, 2, [] { return std::vector<float>(9, 0.5f); });
    EXPECT_EQ(shorter->samples(), (std::vector<float>{1.f, 1.f, 0.f, 0.f, 0.f, 0.f}));
    EXPECT_EQ(longer->samples(), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(shorter->length(), 3.f);
}

} // namespace
} // namespace sk
