// The music tracks: a minute or more before each repeats, in sections that differ, never clipped,
// the same samples every time, made only when first read; the arena's drive layer in step with
// its track and brought up by the waves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/content/music_score.h"
#include "game/content/music_tracks.h"
#include "game/content/sounds.h"
#include "game/scenes/scenes.h"
#include "game/player/PlayerMovemnt.h"
#include "game/waves/Spawners.h"
#include "game/waves/SourceHealth.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::content {
namespace {

using namespace clip_names;

// The tracks that stand alone. The arena's drive layer is left out, so it isn't held to the
// loudness ratios between theme, variation and break.
constexpr std::string_view kTracks[] = {kMenuMusic, kShopMusic, kArenaMusic};

// Root mean square over the half-open range from..to. The range must not be empty, or the division
// is 0 / 0; the one-argument overload below guards against that. Summing in double keeps small
// squares from being lost in a sum over millions of samples.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

/// The samples of a track's first section of that kind.
/// Steps of a drum pattern (its characters but spaces).
int pattern_steps(const char* pattern) {
    // Rests count as steps as much as hits do, and spaces only group them: "x--- x---" is 8.
    int n = 0;
    for (const char* c = pattern; *c; ++c)
        n += *c != ' ';
    return n;
}

// Copies out the first section of the given kind, turning its seconds into sample indices: at 1000
// samples a second, a section starting at 2.5 s and lasting 4 s is 2500 up to 6500. Frames are
// used as indices into the samples, which takes the clip to have one channel.
std::vector<float> section(const AudioClip& clip, std::string_view kind) {
    for (const MusicSection& s : music_sections(clip.name())) {
        if (s.kind != kind)
            continue;
        const auto from = static_cast<std::size_t>(std::lround(s.start * clip.sample_rate()));
        const auto to = static_cast<std::size_t>(std::lround((s.start + s.seconds) * clip.sample_rate()));
        // Rounding the end of the last section may land a sample past the clip, so the end is held
        // to the frame count.
        return {clip.samples().begin() + static_cast<std::ptrdiff_t>(from),
                clip.samples().begin() + static_cast<std::ptrdiff_t>(std::min(to, clip.frame_count()))};
    }
    // Marks the test as failed but lets it go on, so callers must check for an empty result before
    // they use it.
    ADD_FAILURE() << clip.name() << " has no " << kind;
    return {};
}

double rms(const std::vector<float>& s) {
    return s.empty() ? 0.0 : rms(s, 0, s.size());
}

TEST(MusicTracks, EachRunsAMinuteOrMoreInSectionsThatFillTheLoop) {
    for (std::string_view name : {kMenuMusic, kShopMusic, kArenaMusic, kArenaMusicDrive}) {
        SCOPED_TRACE(std::string(name));
        const ClipRef clip = make_clip(name);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), 60.f);
        const std::vector<MusicSection> sections = music_sections(name);
        ASSERT_GE(sections.size(), 3u);
        EXPECT_EQ(sections.front().kind, "theme") << "the loop starts on the theme";
        // The theme, then a variation, then a break, in that order.
        std::size_t next = 0;
        // The three kinds must turn up in this order, though others may repeat or come between.
        // For theme, theme, variation, theme, break, `next` goes 1, 1, 2, 2, 3 and reaches the end
        // of the list.
        const std::string_view order[] = {"theme", "variation", "break"};
        double end = 0;
        for (const MusicSection& s : sections) {
            // `end` starts at 0, so the first section must begin with the clip and each later one
            // where its predecessor stopped.
            EXPECT_NEAR(s.start, end, 1e-6) << s.kind << ": no gap, no overlap";
            EXPECT_GT(s.seconds, 2.0) << s.kind;
            end = s.start + s.seconds;
            if (next < std::size(order) && s.kind == order[next])
                ++next;
        }
        EXPECT_EQ(next, std::size(order));
        // The clip is a whole number of samples long while the sections are in seconds, so they
        // may part by one sample, plus a little for float rounding.
        EXPECT_NEAR(end, clip->length(), 1.0 / clip->sample_rate() + 1e-4) << "the sections are the loop";
    }
    // The layer goes with its track, section by section.
    EXPECT_EQ(music_layer(kArenaMusic), kArenaMusicDrive);
    // Track and layer loop separately, so a difference of even one sample would grow with every
    // repeat.
    EXPECT_EQ(make_clip(kArenaMusicDrive)->frame_count(), make_clip(kArenaMusic)->frame_count());
    EXPECT_EQ(music_sections(kArenaMusicDrive).size(), music_sections(kArenaMusic).size());
    // An empty name means there is no layer. The layer has none of its own, and a sound effect has
    // no sections.
    EXPECT_TRUE(music_layer(kMenuMusic).empty());
    EXPECT_TRUE(music_layer(kShopMusic).empty());
    EXPECT_TRUE(music_layer(kArenaMusicDrive).empty());
    EXPECT_TRUE(music_sections("ArShot").empty());
}

// Every line and pattern of a section fills its bars exactly: a step too many or too few would
// shift everything after it against the beat.
TEST(MusicTracks, EveryLineOfTheScoresFillsItsSection) {
    for (const score::Song* song : {&score::menu_song(), &score::shop_song(), &score::arena_song()}) {
        for (const score::Section& s : song->sections) {
            SCOPED_TRACE(std::string(s.kind));
            // The length every line is measured against: a section of 4 bars, at 16 steps a bar,
            // would need 64 steps in each line.
            const int steps = s.bars * score::kStepsPerBar;
            EXPECT_EQ(score::line_steps(s.lead), steps);
            EXPECT_EQ(score::line_steps(s.bass), steps);
            // Harmony is optional and marked as absent by an empty string, not a null pointer,
            // since the pointer is read here.
            if (*s.harmony) {
                EXPECT_EQ(score::line_steps(s.harmony), steps);
            }
            EXPECT_EQ(score::chord_bars(s.chords), s.bars);
            // A drum pattern may be written out for a single bar or for the whole section; any
            // other length is an error.
            for (const char* pattern : {s.kick, s.snare, s.hat})
                EXPECT_TRUE(pattern_steps(pattern) == score::kStepsPerBar || pattern_steps(pattern) == steps)
                    << pattern;
            // The drive layer's hat is optional too, and counts on a finer grid than the other
            // drums, one bar long.
            if (*s.drive_hat) {
                EXPECT_EQ(pattern_steps(s.drive_hat), score::kFineStepsPerBar);
            }
        }
    }
}

TEST(MusicTracks, TheVariationIsOtherMusicAndTheBreakIsQuieter) {
    for (std::string_view name : kTracks) {
        SCOPED_TRACE(std::string(name));
        const ClipRef clip = make_clip(name);
        const std::vector<float> theme = section(*clip, "theme");
        const std::vector<float> variation = section(*clip, "variation");
        const std::vector<float> rest = section(*clip, "break");
        // Stops here if a section is missing: an empty theme would make the ratios below
        // comparisons with zero.
        ASSERT_FALSE(theme.empty() || variation.empty() || rest.empty());
        // Laid over each other, theme and variation leave a difference as loud as music, not
        // the crumbs of a copy.
        std::vector<float> diff(std::min(theme.size(), variation.size()));
        for (std::size_t i = 0; i < diff.size(); ++i)
            diff[i] = theme[i] - variation[i];
        // A copy would leave 0 here, while two unrelated pieces of equal loudness leave about 1.41
        // times either one. Half the theme's level therefore asks for a real difference without
        // asking for unrelated music.
        EXPECT_GT(rms(diff), 0.5 * rms(theme));
        EXPECT_GT(rms(variation), 0.7 * rms(theme)) << "a variation, not a break";
        // At least 2 dB down.
        EXPECT_LT(rms(rest), 0.79 * rms(theme));
        EXPECT_LT(rms(rest), 0.79 * rms(variation));
        // 0.2 is about 14 dB down, so the break has to lie between roughly 2 and 14 dB below the
        // theme.
        EXPECT_GT(rms(rest), 0.2 * rms(theme)) << "quieter, not silent";
    }
}

TEST(MusicTracks, NothingClipsNotEvenTheArenaWithItsLayerAtTheLoudest) {
    for (std::string_view name : {kMenuMusic, kShopMusic, kArenaMusic, kArenaMusicDrive}) {
        const ClipRef clip = make_clip(name);
        // Checked apart from the peak because comparisons with NaN are false, so a search for the
        // maximum can pass over one. A single flag gives one failure per clip rather than one per
        // sample.
        bool finite = true;
        for (float v : clip->samples())
            finite = finite && std::isfinite(v);
        EXPECT_TRUE(finite) << name;
        EXPECT_LE(clip->peak(), 1.f) << name;
        // A lower bound as well, or a silent clip would pass as unclipped.
        EXPECT_GT(clip->peak(), 0.5f) << name;
    }
    const ClipRef track = make_clip(kArenaMusic), drive = make_clip(kArenaMusicDrive);
    // Takes the highest level from the function itself, so the mix below stays the worst case if
    // the levels are changed.
    float loudest = 0.f;
    for (int wave = 1; wave <= 20; ++wave)
        loudest = std::max(loudest, music_layer_level(wave));
    float peak = 0.f;
    // The two are added sample by sample, since each fitting on its own proves little: peaks of
    // 0.7 and 0.7 that met at full level would make 1.4. One index serves both because track and
    // layer have equal frame counts.
    for (std::size_t i = 0; i < track->frame_count(); ++i)
        peak = std::max(peak, std::fabs(track->samples()[i] + loudest * drive->samples()[i]));
    EXPECT_LE(peak, 1.f);
}

TEST(MusicTracks, TheSameSamplesEveryTime) {
    SoundLibrary library;
    for (std::string_view name : {kMenuMusic, kShopMusic, kArenaMusic, kArenaMusicDrive}) {
        const ClipRef a = make_clip(name);
        const ClipRef b = library.get(name);
        // The two must be separate clips, or the comparison below would hold a buffer against
        // itself.
        ASSERT_NE(a, b);
        EXPECT_EQ(a->samples(), b->samples()) << name;
    }
}

TEST(MusicTracks, AClipCostsNothingUntilItIsFirstRead) {
    for (std::string_view name : {kMenuMusic, kShopMusic, kArenaMusic, kArenaMusicDrive}) {
        SCOPED_TRACE(std::string(name));
        // The counter runs on across tests in the process, so only its change from here means
        // anything.
        const std::size_t before = music_loops_made();
        const ClipRef clip = make_clip(name);
        EXPECT_GE(clip->length(), 60.f) << "its length is known at once";
        EXPECT_EQ(music_loops_made(), before) << "nothing made yet";
        // This is the first read of the samples, and so the call that makes the loop; frame_count
        // is known without it.
        EXPECT_EQ(clip->samples().size(), clip->frame_count());
        EXPECT_EQ(music_loops_made(), before + 1);
        // Results are dropped: the calls are here to show that other ways of reading the clip
        // reuse the samples already made.
        clip->peak();
        clip->to_int16();
        EXPECT_EQ(music_loops_made(), before + 1) << "made once";
    }
}

using MusicInScenes = menus_test::GameScenes;

// Without an audio device (a headless run, the start-up benchmark) every scene starts its track,
// and the arena its layer, without a sample of either being made.
TEST_F(MusicInScenes, ScenesPlayTheirTracksWithoutMakingThemWhenNothingListens) {
    // Taken before any scene loads, so that a loop made while loading would be caught as well as
    // one made while playing.
    const std::size_t before = music_loops_made();
    for (int scene_index : {kMainMenuScene, kShopScene, kArenaScene}) {
        load(scene_index);
        frames(3);
        EXPECT_TRUE(source("Music").is_playing()) << scene_index;
        // Asking for the length is allowed here, as it doesn't cause the samples to be made.
        EXPECT_GE(source("Music").clip()->length(), 60.f) << scene_index;
    }
    // The arena comes last in the list above, so this is its Music; with another scene last there
    // would be no layer to find.
    const Music& music = *audio().object().get<Music>();
    ASSERT_NE(music.drive_layer(), nullptr);
    EXPECT_TRUE(music.drive_layer()->is_playing());
    EXPECT_EQ(music_loops_made(), before);
}

TEST_F(MusicInScenes, OnlyTheArenaHasADriveLayerAndItMovesWithItsTrack) {
    for (int scene_index : {kMainMenuScene, kShopScene}) {
        load(scene_index);
        EXPECT_EQ(audio().object().get<Music>()->drive_layer(), nullptr) << scene_index;
    }
    load(kArenaScene);
    const Music& music = *audio().object().get<Music>();
    const AudioSource& layer = *music.drive_layer();
    const AudioSource& track = source("Music");
    EXPECT_EQ(layer.clip()->name(), kArenaMusicDrive);
    EXPECT_TRUE(layer.loop());
    EXPECT_EQ(layer.clip()->frame_count(), track.clip()->frame_count());
    // Long enough for a drift to show. The pitch is compared as well, since two sources at
    // different pitches would part again even if their times agreed now.
    seconds(5);
    EXPECT_TRUE(layer.is_playing() && track.is_playing());
    EXPECT_FLOAT_EQ(layer.time(), track.time()) << "in step";
    EXPECT_FLOAT_EQ(layer.pitch(), track.pitch());
}

// The layer is music: it follows the Music flag and leaves the Sound flag to the sounds.
TEST_F(MusicInScenes, TheDriveLayerFollowsTheMusicSwitch) {
    load(kArenaScene);
    frames(2);
    const AudioSource& layer = *audio().object().get<Music>()->drive_layer();
    EXPECT_FALSE(layer.mute());
    // Each call flips the named flag, so the second "Music" call further down turns the music back
    // on. The frames after each call give the sources time to take up the change.
    record().ModifySound("Sound");
    frames(2);
    EXPECT_TRUE(source("ButtonTap").mute());
    EXPECT_FALSE(layer.mute());
    record().ModifySound("Music");
    frames(1);
    EXPECT_TRUE(layer.mute());
    EXPECT_TRUE(source("Music").mute());
    record().ModifySound("Music");
    frames(1);
    EXPECT_FALSE(layer.mute());
}

TEST(MusicTracks, TheLayerComesUpOverTheWavesAfterTheFirst) {
    EXPECT_EQ(music_layer_level(1), 0.f) << "the first wave hears the track alone";
    EXPECT_GT(music_layer_level(2), 0.f);
    // The levels may stay equal from wave to wave but not fall. With the check below that wave 4
    // equals wave 30, this fixes every level in between to the same value.
    for (int wave = 1; wave < 30; ++wave) {
        EXPECT_LE(music_layer_level(wave), music_layer_level(wave + 1)) << wave;
        EXPECT_LE(music_layer_level(wave), 1.f) << wave;
    }
    EXPECT_GT(music_layer_level(4), music_layer_level(2));
    EXPECT_EQ(music_layer_level(4), music_layer_level(30)) << "then it stays";
    // Wave 0, before any has started, is as silent as the first.
    EXPECT_EQ(music_layer_level(0), 0.f);
}

// A wave's level reaches the layer over some seconds, at the track's own volume, and goes down the
// same way.
TEST_F(MusicInScenes, TheLayerGlidesToTheWavesLevelAtTheTracksVolume) {
    // The record is written before the scene loads, so that the arena starts with this music
    // volume.
    DataClass d;
    d.MusicValue = 60.f;
    write_record(d);
    load(kArenaScene);
    Music& music = *audio().object().get<Music>();
    const AudioSource& layer = *music.drive_layer();
    const AudioSource& track = source("Music");
    frames(2);
    EXPECT_EQ(layer.volume(), 0.f) << "the first wave";
    // The target changes at once, while the level only moves as frames pass; the checks below keep
    // the two apart.
    music.SetWave(5);
    const float top = music_layer_level(5);
    EXPECT_FLOAT_EQ(music.drive_target(), top);
    frames(1);
    EXPECT_GT(music.drive_level(), 0.f);
    EXPECT_LT(music.drive_level(), 0.25f * top) << "not at a stroke";
    float last = 0.f;
    bool rising = true;
    // The level must grow on every single frame of this second, so the glide has to last longer
    // than that: reaching the top early would leave two equal values and fail.
    for (int i = 0; i < menus_test::frames_for(1.0); ++i) {
        frames(1);
        rising = rising && music.drive_level() > last;
        last = music.drive_level();
    }
    EXPECT_TRUE(rising);
    seconds(10);
    EXPECT_FLOAT_EQ(music.drive_level(), top);
    // The layer's volume is the track's times the level, so turning the music down keeps the
    // balance between them.
    EXPECT_NEAR(layer.volume(), track.volume() * top, 1e-6f);
    // The record's 60 counts as 0.6, and times the track's own 0.6 that makes 0.36.
    EXPECT_NEAR(track.volume(), 0.6f * 0.6f, 1e-6f) << "the track's entry at the record's music volume";
    music.SetWave(1);
    seconds(10);
    // An exact zero: the glide has to arrive at silence, not merely come near it.
    EXPECT_EQ(music.drive_level(), 0.f);
    EXPECT_EQ(layer.volume(), 0.f);
}

// The wave spawner tells the music each wave as it starts.
TEST_F(MusicInScenes, TheSecondWaveBringsTheLayerIn) {
    load(kArenaScene);
    const Spawners& spawners = *scene().find_object_of_type<Spawners>();
    const Music& music = *audio().object().get<Music>();
    // Loading the arena has already started the first wave, and the music has been told of it.
    EXPECT_EQ(spawners.waves_started(), 1);
    EXPECT_EQ(music.drive_target(), music_layer_level(1));
    // Nobody plays: the first wave would end the run before the second comes.
    auto& player = *scene().find_object_of_type<PlayerMovemnt>();
    auto& source = *scene().find_object_of_type<SourceHealth>();
    // The time limit keeps the loop from running forever if the second wave fails to come; the
    // assertion after it then reports that.
    for (int i = 0; i < menus_test::frames_for(75.0) && spawners.waves_started() < 2; ++i) {
        // Both are refilled before every frame, so damage can't add up from one frame to the next.
        player.Health = player.MaxHealth;
        source.ObjectHealth = source.MaxHealth;
        frames(1);
    }
    ASSERT_EQ(spawners.waves_started(), 2);
    EXPECT_EQ(music.drive_target(), music_layer_level(2));
    EXPECT_GT(music.drive_target(), 0.f);
}

} // namespace
} // namespace sk::game::content
