// The music component and the two switches, on the main menu and the arena.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/content/sounds.h"
#include "game/content/tags.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/ui/SwapSoundAndMusic.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

using MusicAndSwitches = GameScenes;

// Every catalogue source but the music's, and the music's.
struct Groups {
    std::vector<AudioSource*> music;
    std::vector<AudioSource*> sounds;
};

Groups groups(AudioManager& audio) {
    Groups g;
    for (Sound& s : audio.sounds)
        (s.clip == audio.MusicClip ? g.music : g.sounds).push_back(s.source);
    return g;
}

bool all_muted(const std::vector<AudioSource*>& list, bool muted) {
    for (AudioSource* s : list)
        if (s->mute() != muted)
            return false;
    return !list.empty();
}

TEST_F(MusicAndSwitches, WhenCreatedItAsksForTheResolutionAndRunsGameTime) {
    runtime->clock().set_time_scale(0.f);
    const int before = runtime->service<Screen>().resolution_requests();
    load(kMainMenuScene);
    EXPECT_EQ(time_scale(), 1.f);
    const Screen& screen = runtime->service<Screen>();
    EXPECT_EQ(screen.resolution_requests(), before + 1);
    EXPECT_EQ(screen.requested_resolution(), glm::ivec2(1920, 1080));
    EXPECT_TRUE(screen.requested_fullscreen());
}

// Both flags off when the scene loads: the track starts and plays on muted; the first frame
// mutes the music, the second the sounds.
TEST_F(MusicAndSwitches, FlagsOffAtLoadMuteTheMusicFirstThenTheSounds) {
    DataClass d;
    d.Music = false;
    d.Sound = false;
    write_record(d);
    runtime->load_scene(kMainMenuScene);
    const Groups g = groups(audio());
    ASSERT_EQ(g.music.size(), 2u) << "the track under \"Music\" and under its own name";
    EXPECT_TRUE(all_muted(g.music, false) && all_muted(g.sounds, false)) << "nothing muted before a frame";
    frames(1);
    EXPECT_TRUE(all_muted(g.music, true));
    EXPECT_TRUE(all_muted(g.sounds, false)) << "one group a frame";
    frames(1);
    EXPECT_TRUE(all_muted(g.sounds, true));
    EXPECT_TRUE(source("Music").is_playing()) << "a muted track plays (from the second frame)";
}

TEST_F(MusicAndSwitches, BothFlagsFlippedTogetherChangeTheGroupsOneFrameApart) {
    load(kArenaScene);
    frames(2);
    AudioManager& au = audio();
    const Groups g = groups(au);
    ASSERT_TRUE(all_muted(g.music, false) && all_muted(g.sounds, false));
    record().ModifySound("Sound");
    record().ModifySound("Music");
    frames(1);
    EXPECT_TRUE(all_muted(g.music, true));
    EXPECT_TRUE(all_muted(g.sounds, false));
    frames(1);
    EXPECT_TRUE(all_muted(g.sounds, true));
    record().ModifySound("Music");
    frames(1);
    EXPECT_TRUE(all_muted(g.music, false));
    EXPECT_TRUE(all_muted(g.sounds, true)) << "the sound flag is still off";
}

// Only the sources of active objects when the music started are followed: an enemy that spawns
// later, or an object that was inactive then, keeps its own mute.
TEST_F(MusicAndSwitches, SourcesMadeLaterAreNeverTouched) {
    load(kArenaScene);
    frames(2);
    AudioSource& late = scene().create("LateSource").add<AudioSource>();
    late.set_clip(audio().MusicClip); // even a late music source is left alone
    AudioSource& shot = scene().create("LateGun").add<AudioSource>();
    record().ModifySound("Sound");
    record().ModifySound("Music");
    frames(3);
    EXPECT_TRUE(source("ButtonTap").mute() && source("Music").mute()) << "the followed ones";
    EXPECT_FALSE(late.mute());
    EXPECT_FALSE(shot.mute());
    shot.set_mute(true);
    record().ModifySound("Sound");
    record().ModifySound("Music");
    frames(3);
    EXPECT_FALSE(source("ButtonTap").mute() || source("Music").mute());
    EXPECT_TRUE(shot.mute()) << "its own mute, kept";
}

// A followed object that goes is left alone afterwards (its source is gone with it).
TEST_F(MusicAndSwitches, AFollowedObjectRemovedLaterIsSkipped) {
    Object* extra = nullptr;
    load(kMainMenuScene);
    // A fresh scene with one more source that starts with it.
    runtime->register_scene(5, "Extra", [&extra](Scene& s) {
        build_main_menu(s);
        extra = &s.create("Extra");
        extra->add<AudioSource>();
    });
    load(5);
    const std::size_t followed = audio().object().get<Music>()->followed_sources();
    EXPECT_GE(followed, audio().sounds.size() + 1);
    scene().remove(*extra);
    frames(1);
    record().ModifySound("Sound");
    frames(2); // would touch the removed source
    EXPECT_TRUE(source("ButtonTap").mute());
}

TEST_F(MusicAndSwitches, ModifySoundFlipsOneFlagAndAlwaysSaves) {
    struct Case {
        const char* argument;
        bool sound_after;
        bool music_after;
    };
    for (const Case& c : {Case{"Sound", false, true}, Case{"Music", true, false}, Case{"sound", true, true},
                          Case{"Other", true, true}, Case{"", true, true}}) {
        load(kMainMenuScene);
        record().CurrentCoins = 321.f; // not saved until something saves
        record().ModifySound(c.argument);
        EXPECT_EQ(record().Sound, c.sound_after) << c.argument;
        EXPECT_EQ(record().Music, c.music_after) << c.argument;
        const DataClass file = saved();
        EXPECT_FLOAT_EQ(file.CoinCount, 321.f) << c.argument << ": saved";
        EXPECT_EQ(file.Sound, c.sound_after) << c.argument;
        EXPECT_EQ(file.Music, c.music_after) << c.argument;
        record().Sound = record().Music = true;
        record().Save();
    }
}

// A tap on a switch flips its flag and its icon; the icon it first shows is the flag's.
TEST_F(MusicAndSwitches, TheSwitchesFollowTheirFlags) {
    DataClass d;
    d.Sound = false;
    write_record(d);
    load(kArenaScene);
    in<ui::Button>(kPauseButton).click();
    frames(1);
    auto& sound = in<ui::Button>(kSoundSwitch);
    auto& music = in<ui::Button>(kMusicSwitch);
    EXPECT_EQ(sound.picture(), menu::kSoundOff);
    EXPECT_EQ(music.picture(), menu::kMusicOn);
    sound.click();
    EXPECT_TRUE(record().Sound);
    EXPECT_TRUE(saved().Sound);
    EXPECT_EQ(sound.picture(), menu::kSoundOn);
    music.click();
    EXPECT_FALSE(saved().Music);
    EXPECT_EQ(music.picture(), menu::kMusicOff);
    frames(1);
    EXPECT_TRUE(source("Music").mute());
    music.click();
    EXPECT_EQ(music.picture(), menu::kMusicOn);
    frames(1);
    EXPECT_FALSE(source("Music").mute());
}

// The swap itself changes no flag, and its first tap shows the closed icon for a flag that was on
// when it started, whatever the picture was.
TEST_F(MusicAndSwitches, TheSwapAloneFollowsWhatItFoundAtStart) {
    load(kArenaScene);
    in<ui::Button>(kPauseButton).click();
    frames(1);
    Object& o = object(kSoundSwitch);
    auto& swap = *o.get<SwapSoundAndMusic>();
    o.get<ui::Image>()->set_picture("white");
    swap.SwapTextureSound();
    EXPECT_EQ(o.get<ui::Image>()->picture(), menu::kSoundOff);
    EXPECT_TRUE(record().Sound) << "no flag changed";
    swap.SwapTextureSound();
    EXPECT_EQ(o.get<ui::Image>()->picture(), menu::kSoundOn);
    swap.SwapTextureMusic();
    EXPECT_EQ(o.get<ui::Image>()->picture(), menu::kMusicOff);
}

} // namespace
} // namespace sk::game::menus_test
