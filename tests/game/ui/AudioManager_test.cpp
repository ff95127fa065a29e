/*
 * Checks how the sound catalogue turns its entries into audio sources and what a play by name does
 * to them. Each test fills the list of sounds in a callback, loads the scene so that the sources
 * exist, then plays names and reads the sources back. A play finds an entry by name, takes its
 * volume setting from the record according to the clip, and draws two random variations from the
 * cosmetic generator. Tests that compare generators copy them before the play and compare the next
 * draw afterwards. Time passes only through run_for, so playback positions can be checked against
 * exact durations.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "tests/game/ui/audio_test_support.h"

namespace sk::game {
namespace {

using namespace content::clip_names;
using testing::CatalogueScene;
using testing::entry;

// The sources share one object, so they can be told apart only by order: source i belongs to entry
// i. The entry without a clip gets a source too, which keeps the two lists aligned.
TEST(AudioManagerTest, CreationGivesEveryEntryItsOwnSourceOnTheCatalogueObject) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("PickUpSound", lib.get(kPickUp)));
        au.sounds.push_back(entry("Music", lib.get(kMenuMusic), 0.5f, 0.f, 1.f, 0.f, true));
        au.sounds.push_back(entry("Silent", nullptr));
    });
    cs.load();
    AudioManager& au = cs.au();
    const auto sources = au.object().get_all<AudioSource>();
    ASSERT_EQ(sources.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(au.sounds[i].name);
        EXPECT_EQ(au.sounds[i].source, sources[i]);
        EXPECT_EQ(sources[i]->clip(), au.sounds[i].clip);
        EXPECT_EQ(sources[i]->loop(), au.sounds[i].loop);
        // The group name matters beyond this test: setting the volume of the "Sound" group is how
        // all catalogue sources are scaled together.
        EXPECT_EQ(sources[i]->output_group(), "Sound");
        // Volume and pitch wait for the first play.
        EXPECT_FLOAT_EQ(sources[i]->volume(), 1.f);
        EXPECT_FLOAT_EQ(sources[i]->pitch(), 1.f);
        EXPECT_FALSE(sources[i]->is_playing());
    }
}

// The variances are full widths, not half widths: 0.3 spreads the factor from 0.85 to 1.15. The
// setting is a percentage from 0 to 100.
struct PlayCase {
    float volume, volumeVariance, pitch, pitchVariance, setting;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << "volume " << c.volume << "~" << c.volumeVariance << " pitch " << c.pitch << "~" << c.pitchVariance
        << " setting " << c.setting;
}

class AudioManagerPlayTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(AudioManagerPlayTest, VolumeAndPitchFollowTheRuleWithTwoCosmeticDrawsVolumeFirst) {
    const PlayCase c = GetParam();
    CatalogueScene cs([&](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("HurtSound6", lib.get(kEnemyHurt), c.volume, c.volumeVariance, c.pitch,
                                  c.pitchVariance));
    });
    cs.load();
    cs.record().SoundValue = c.setting;
    // The same generator state, drawn by hand in the order the rule gives; the run's own
    // generator is left alone.
    Random expected = cs.runtime().cosmetic_random();
    // Both generators are copied by value before the play, so drawing from the copies does not
    // advance the ones the scene uses.
    Random shared = cs.runtime().random();
    // These two draws must stay in this order. Swapped, the volume would be checked against the
    // number that the play used for the pitch.
    const float r1 = expected.range(-0.5f * c.volumeVariance, 0.5f * c.volumeVariance);
    const float r2 = expected.range(-0.5f * c.pitchVariance, 0.5f * c.pitchVariance);

    cs.au().Play("HurtSound6");
    const AudioSource& src = *cs.au().sounds[0].source;
    EXPECT_TRUE(src.is_playing());
    // With volume 0.9, variance 0.3 and setting 35 the base is 0.315, and the draw moves it
    // between about 0.268 and 0.362. The setting does not touch the pitch.
    EXPECT_FLOAT_EQ(src.volume(), c.volume * c.setting / 100.f * (1.f + r1));
    EXPECT_FLOAT_EQ(src.pitch(), c.pitch * (1.f + r2));
    // A variance of 0 makes the draw 0 and the factor exactly 1, so the result can be compared
    // exactly instead of within float tolerance.
    if (c.volumeVariance == 0.f) {
        EXPECT_EQ(src.volume(), c.volume * c.setting / 100.f);
    }
    if (c.pitchVariance == 0.f) {
        EXPECT_EQ(src.pitch(), c.pitch);
    }
    // Both draws were taken, also with a variance of 0, and none from the run's generator.
    Random after = cs.runtime().cosmetic_random();
    // The next number from each copy agrees only if both have advanced equally. The wide range
    // makes a chance match very unlikely, so a skipped or extra draw shows up here.
    EXPECT_EQ(after.range(0, 1 << 30), expected.range(0, 1 << 30));
    Random shared_after = cs.runtime().random();
    EXPECT_EQ(shared_after.range(0, 1 << 30), shared.range(0, 1 << 30));
}

// The rows cover no variance, variance in only one of the two values, and both together. The row
// with setting 0 gives volume 0 but must still set pitch 2.5.
INSTANTIATE_TEST_SUITE_P(Cases, AudioManagerPlayTest,
                         ::testing::Values(PlayCase{0.75f, 0.f, 1.f, 0.f, 100.f},
                                           PlayCase{0.75f, 0.f, 1.f, 0.f, 50.f},
                                           PlayCase{0.6f, 0.f, 2.5f, 0.f, 0.f},
                                           PlayCase{0.75f, 0.1f, 1.f, 0.1f, 100.f},
                                           PlayCase{0.9f, 0.3f, 0.5f, 0.8f, 35.f},
                                           PlayCase{0.4f, 0.8f, 1.2f, 0.f, 100.f},
                                           PlayCase{0.4f, 0.f, 1.2f, 0.6f, 80.f}));

TEST(AudioManagerTest, DrawsStayWithinTheSpreadOfTheExample) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        // No volume or variances are passed, so the entry's defaults are under test: volume 0.75,
        // pitch 1 and a spread of 0.1 for each, as the bounds below require.
        au.sounds.push_back(entry("BuySound", lib.get(kBuy)));
    });
    cs.load();
    const AudioSource& src = *cs.au().sounds[0].source;
    for (float setting : {100.f, 50.f}) {
        cs.record().SoundValue = setting;
        // The starting values lie outside the expected results, so the first play replaces all
        // four: the volume stays below 0.8 and the pitch near 1.
        float lo = 1.f, hi = 0.f, plo = 9.f, phi = 0.f;
        for (int i = 0; i < 400; ++i) {
            cs.au().Play("BuySound");
            lo = std::min(lo, src.volume());
            hi = std::max(hi, src.volume());
            plo = std::min(plo, src.pitch());
            phi = std::max(phi, src.pitch());
        }
        // Setting 50 gives a base of 0.375, so the volumes must lie between 0.35625 and 0.39375.
        // The small extra margin only absorbs float rounding.
        const float base = 0.75f * setting / 100.f;
        EXPECT_GE(lo, base * 0.95f - 1e-6f);
        EXPECT_LE(hi, base * 1.05f + 1e-6f);
        EXPECT_LT(lo, base * 0.96f); // the spread is really used
        EXPECT_GT(hi, base * 1.04f);
        EXPECT_GE(plo, 0.95f - 1e-6f);
        EXPECT_LE(phi, 1.05f + 1e-6f);
        EXPECT_LT(plo, 0.96f);
        EXPECT_GT(phi, 1.04f);
    }
}

TEST(AudioManagerTest, TheMusicClipDecidesTheSettingNotTheName) {
    ClipRef music;
    CatalogueScene cs([&](AudioManager& au, content::SoundLibrary& lib) {
        music = lib.get(kArenaMusic);
        // The comparison is by clip, so the entry named "Music" that holds the bell follows the
        // sound setting of 40, while both entries holding this clip follow the music setting of
        // 70.
        au.MusicClip = music;
        au.sounds.push_back(entry("Music", lib.get(kBell), 0.8f, 0.f, 1.f, 0.f));
        au.sounds.push_back(entry("Theme", music, 0.8f, 0.f, 1.f, 0.f, true));
        au.sounds.push_back(entry("Also the theme", lib.get(kArenaMusic), 0.8f, 0.f, 1.f, 0.f));
    });
    cs.load();
    cs.record().SoundValue = 40.f;
    cs.record().MusicValue = 70.f;
    AudioManager& au = cs.au();
    for (const char* name : {"Music", "Theme", "Also the theme"})
        au.Play(name);
    EXPECT_FLOAT_EQ(au.sounds[0].source->volume(), 0.8f * 0.4f);
    EXPECT_FLOAT_EQ(au.sounds[1].source->volume(), 0.8f * 0.7f);
    // The library hands out one clip per name, so this is the music clip too.
    EXPECT_FLOAT_EQ(au.sounds[2].source->volume(), 0.8f * 0.7f);
}

TEST(AudioManagerTest, UnknownNameWarnsAndChangesNothing) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("PickUpSound", lib.get(kPickUp)));
    });
    cs.load();
    Random before = cs.runtime().cosmetic_random();
    // Capturing starts after the load, so the exact list compared below holds only what the two
    // plays logged.
    log::Capture capture;
    // Differs from the entry only in letter case, so this also fixes that names are matched
    // case-sensitively.
    cs.au().Play("pickupsound");
    cs.au().Play("");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Sound: pickupsound not found!", "Sound:  not found!"}));
    EXPECT_TRUE(capture.has(log::Level::Warning, "Sound: pickupsound not found!"));
    const AudioSource& src = *cs.au().sounds[0].source;
    EXPECT_FALSE(src.is_playing());
    EXPECT_FLOAT_EQ(src.volume(), 1.f);
    Random after = cs.runtime().cosmetic_random();
    EXPECT_EQ(after.range(0, 1 << 30), before.range(0, 1 << 30)); // no draw taken
}

TEST(AudioManagerTest, FirstOfTwoEntriesWithOneNameIsPlayed) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("Other", lib.get(kSlide)));
        au.sounds.push_back(entry("HurtSound2", lib.get(kPlayerHurt), 0.5f, 0.f, 1.f, 0.f));
        au.sounds.push_back(entry("HurtSound2", lib.get(kEnemyHurt), 0.9f, 0.f, 1.f, 0.f));
    });
    cs.load();
    // Repeated plays must keep choosing the same entry; taking turns between the duplicates would
    // start the third source.
    for (int i = 0; i < 3; ++i)
        cs.au().Play("HurtSound2");
    EXPECT_TRUE(cs.au().sounds[1].source->is_playing());
    EXPECT_FLOAT_EQ(cs.au().sounds[1].source->volume(), 0.5f);
    EXPECT_FALSE(cs.au().sounds[2].source->is_playing());
    EXPECT_FALSE(cs.au().sounds[0].source->is_playing());
}

TEST(AudioManagerTest, PlayingAgainRestartsAndEntriesPlayTogether) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("ExplosionSound2", lib.get(kExplosion), 0.75f, 0.f, 1.f, 0.f));
        au.sounds.push_back(entry("Simple bell sound", lib.get(kBell), 0.75f, 0.f, 1.f, 0.f));
    });
    cs.load();
    AudioManager& au = cs.au();
    au.Play("ExplosionSound2");
    cs.runtime().run_for(0.5);
    au.Play("Simple bell sound");
    const AudioSource& blast = *au.sounds[0].source;
    // The blast has run alone for half a second. Starting the bell must neither stop it nor move
    // its position.
    EXPECT_NEAR(blast.time(), 0.5f, 1e-3f);
    cs.runtime().run_for(0.25);
    au.Play("ExplosionSound2");
    EXPECT_TRUE(blast.is_playing());
    EXPECT_FLOAT_EQ(blast.time(), 0.f);
    EXPECT_TRUE(au.sounds[1].source->is_playing());
    // The bell started 0.5 s after the blast and has run 0.25 s since. Restarting the blast leaves
    // that position alone, because each entry plays on its own source.
    EXPECT_NEAR(au.sounds[1].source->time(), 0.25f, 1e-3f);
}

TEST(AudioManagerTest, SoundsEndAndTheMusicLoopWraps) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("PickUpSound", lib.get(kPickUp), 0.75f, 0.f, 1.f, 0.f));
        au.sounds.push_back(entry("Music", lib.get(kShopMusic), 0.5f, 0.f, 1.f, 0.f, true));
    });
    cs.load();
    AudioManager& au = cs.au();
    au.Play("PickUpSound");
    au.Play("Music");
    const AudioSource& pick = *au.sounds[0].source;
    const AudioSource& music = *au.sounds[1].source;
    const float pick_len = pick.clip()->length();
    const float music_len = music.clip()->length();
    cs.runtime().run_for(pick_len + 0.05);
    EXPECT_FALSE(pick.is_playing());
    cs.runtime().run_for(music_len);
    EXPECT_TRUE(music.is_playing());
    // The music has run for its own length plus pick_len + 0.05 in total. One wrap takes off the
    // full length, so the remainder is the expected position.
    EXPECT_NEAR(music.time(), pick_len + 0.05f, 2e-2f);
}

TEST(AudioManagerTest, VolumeSettingOfZeroStillStartsTheSource) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("SlideSound3", lib.get(kSlide)));
    });
    cs.load();
    cs.record().SoundValue = 0.f;
    cs.au().Play("SlideSound3");
    // Volume 0 must not be treated as a reason to skip the play; the source runs silently.
    EXPECT_TRUE(cs.au().sounds[0].source->is_playing());
    EXPECT_FLOAT_EQ(cs.au().sounds[0].source->volume(), 0.f);
}

TEST(AudioManagerTest, MutedCatalogueSourceKeepsPlaying) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("Music", lib.get(kMenuMusic), 0.6f, 0.f, 1.f, 0.f, true));
    });
    cs.load();
    AudioSource& src = *cs.au().sounds[0].source;
    src.set_mute(true);
    cs.au().Play("Music"); // started muted: silent but running
    cs.runtime().run_for(1.0);
    EXPECT_TRUE(src.is_playing());
    EXPECT_NEAR(src.time(), 1.f, 1e-3f);
    EXPECT_FLOAT_EQ(src.effective_gain(), 0.f);
    src.set_mute(false);
    // Unmuting brings back the gain of 0.6 without another play, so muting left the source's own
    // volume untouched.
    EXPECT_FLOAT_EQ(src.effective_gain(), 0.6f);
}

TEST(AudioManagerTest, CatalogueGroupVolumeScalesEverySource) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(entry("BuySound", lib.get(kBuy), 0.8f, 0.f, 1.f, 0.f));
    });
    cs.load();
    cs.runtime().service<AudioSystem>().set_group_volume("Sound", 0.5f);
    cs.au().Play("BuySound");
    // The entry's volume of 0.8 times the group's 0.5 gives 0.4. This reads the effective gain
    // because the group factor applies on top of the source's own volume.
    EXPECT_FLOAT_EQ(cs.au().sounds[0].source->effective_gain(), 0.4f);
}

TEST(AudioManagerTest, WithoutARecordOrAClipPlayStillReturnsNormally) {
    CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.SaveScript = nullptr;
        au.sounds.push_back(entry("BuySound", lib.get(kBuy), 0.8f, 0.f, 1.f, 0.f));
        au.sounds.push_back(entry("Nothing", nullptr, 0.8f, 0.f, 1.5f, 0.f));
    });
    cs.load();
    cs.au().Play("BuySound");
    cs.au().Play("Nothing");
    // No record: full volume, as a fresh record.
    EXPECT_FLOAT_EQ(cs.au().sounds[0].source->volume(), 0.8f);
    // The pitch is applied even though there is no clip to start, so a play with a null clip still
    // goes through the volume and pitch step.
    EXPECT_FLOAT_EQ(cs.au().sounds[1].source->pitch(), 1.5f);
    EXPECT_FALSE(cs.au().sounds[1].source->is_playing());
}

} // namespace
} // namespace sk::game
