/*
 * Makes the synthesised clips by name and checks their samples: level, length, endings,
 * repeatability and, for music, the loop seam. Most tests walk sound_names(), so a newly listed
 * clip is covered without editing them. The library test checks that clips are cached.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/content/sounds.h"

namespace sk::game::content {
namespace {

// The sum is kept in double so that a minute of small squares does not lose precision. An empty
// vector would divide by zero; the caller asserts a non-zero frame count first.
float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(SynthesisedClipsTest, EveryClipIsAudibleWithinRangeAndOfASensibleLength) {
    for (std::string_view name : sound_names()) {
        SCOPED_TRACE(std::string(name));
        ClipRef clip = make_clip(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        ASSERT_GT(clip->frame_count(), 0u);
        // Gathered into two flags so a bad clip reports once rather than once per sample. A NaN
        // fails both, as its comparisons are false.
        bool finite = true, inside = true;
        for (float v : clip->samples()) {
            finite = finite && std::isfinite(v);
            inside = inside && v >= -1.f && v <= 1.f;
        }
        EXPECT_TRUE(finite);
        EXPECT_TRUE(inside);
        // Normalised, with headroom.
        EXPECT_NEAR(clip->peak(), is_music(name) ? kMusicPeak : kEffectPeak, 1e-3f);
        // The peak alone would accept one spike in near silence; the RMS floor demands sound
        // throughout the clip.
        EXPECT_GT(rms(clip->samples()), 0.02f);
        if (is_music(name)) {
            // A minute or more before the loop repeats.
            EXPECT_GE(clip->length(), 60.f);
            EXPECT_LE(clip->length(), 90.f);
        } else {
            EXPECT_GE(clip->length(), 0.05f);
            EXPECT_LE(clip->length(), 1.6f);
            // Effects fade to nothing, so a clip never ends on a click.
            EXPECT_LT(std::fabs(clip->samples().back()), 1e-3f);
        }
    }
}

TEST(SynthesisedClipsTest, TheNamesTheGamePlaysAreAllThere) {
    // The set drops duplicates, so comparing its size with the list's reveals a repeated name. The
    // names below need only be a subset.
    const std::set<std::string_view> names(sound_names().begin(), sound_names().end());
    for (const char* n : {"PickUpSound", "ExplosionSound2", "HurtSound6", "Simple bell sound", "HurtSound2",
                          "SlideSound3", "BuySound", "NotEnoughMoney", "ArShot", "ShotgunShot", "SniperShot",
                          "BazookaShot"})
        EXPECT_TRUE(names.count(n)) << n;
    EXPECT_EQ(names.size(), sound_names().size()); // no name twice
    EXPECT_FALSE(make_clip("Nonexistent"));
    // Lookup is case-sensitive: this is PickUpSound in lower case.
    EXPECT_FALSE(make_clip("pickupsound"));
}

TEST(SynthesisedClipsTest, ClipsAreDeterministicAndDistinct) {
    std::set<std::vector<float>> seen;
    for (std::string_view name : sound_names()) {
        // Two separate syntheses of one name must match sample for sample, so no random state may
        // carry over between calls.
        ClipRef a = make_clip(name), b = make_clip(name);
        EXPECT_EQ(a->samples(), b->samples()) << name;
        // insert reports false when an earlier clip had identical samples, which catches two names
        // sharing one sound.
        EXPECT_TRUE(seen.insert(a->samples()).second) << name;
    }
}

TEST(SynthesisedClipsTest, LibraryMakesEachClipOnce) {
    SoundLibrary lib;
    ClipRef a = lib.get("ArenaMusic");
    EXPECT_EQ(lib.get("ArenaMusic"), a);
    EXPECT_FALSE(lib.get("nothing"));
    // Filling the library must keep clips already handed out, so the ref taken above still matches
    // below.
    lib.make_all();
    for (std::string_view name : sound_names())
        EXPECT_TRUE(lib.get(name)) << name;
    EXPECT_EQ(lib.get("ArenaMusic"), a);
}

TEST(SynthesisedClipsTest, MusicLoopsJoinWithoutAJump) {
    for (std::string_view name : {"MenuMusic", "ShopMusic", "ArenaMusic"}) {
        ClipRef clip = make_clip(name);
        const auto& s = clip->samples();
        // Across the seam the wave moves no more than it does between neighbours elsewhere.
        float largest_step = 0.f;
        // The limit comes from the clip itself: looping plays the front sample right after the
        // back one, so that step may not exceed the largest step inside.
        for (std::size_t i = 1; i < s.size(); ++i)
            largest_step = std::max(largest_step, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largest_step) << name;
    }
}

} // namespace
} // namespace sk::game::content
