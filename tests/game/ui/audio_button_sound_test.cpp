/*
 * Checks that a tapped button plays its named sound through the audio manager when the record's
 * Sound flag is on, and that a name missing from the catalogue logs a warning. Each test describes
 * a catalogue, adds a button to the scene, loads it and calls OnTap directly.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/ui/ButtonSound.h"
#include "tests/game/ui/audio_test_support.h"

namespace sk::game {
namespace {

using namespace content::clip_names;

TEST(ButtonSoundTest, TapPlaysOnlyWhileSoundIsOn) {
    testing::CatalogueScene cs([](AudioManager& au, content::SoundLibrary& lib) {
        au.sounds.push_back(testing::entry("ButtonTap", lib.get(kButtonTap)));
    });
    // Must come before load, because the scene builder runs the extra content while loading. Only
    // SoundName is set here; the button finds its record and audio manager itself.
    cs.set_extra([](Scene& s) { s.create("Play button").add<ButtonSound>().SoundName = "ButtonTap"; });
    cs.load();
    ButtonSound& button = *cs.scene().find_object_of_type<ButtonSound>();
    EXPECT_EQ(button.SaveScript, &cs.record());
    EXPECT_EQ(button.AU, &cs.au());
    const AudioSource& src = *cs.au().sounds[0].source;

    cs.record().Sound = false;
    button.OnTap();
    EXPECT_FALSE(src.is_playing());
    cs.au().Play("ButtonTap"); // a direct play ignores the flag
    EXPECT_TRUE(src.is_playing());
    // Lets the direct play finish, so that the last check can only pass through the tap itself.
    cs.runtime().run_for(0.2);
    ASSERT_FALSE(src.is_playing());

    cs.record().Sound = true;
    button.OnTap();
    EXPECT_TRUE(src.is_playing());
}

TEST(ButtonSoundTest, TapWithAnUnknownNameWarns) {
    testing::CatalogueScene cs([](AudioManager&, content::SoundLibrary&) {});
    cs.set_extra([](Scene& s) { s.create("Button").add<ButtonSound>().SoundName = "Click"; });
    cs.load();
    sk::log::Capture capture;
    cs.scene().find_object_of_type<ButtonSound>()->OnTap();
    EXPECT_TRUE(capture.has(sk::log::Level::Warning, "Sound: Click not found!"));
}

} // namespace
} // namespace sk::game
