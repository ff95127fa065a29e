// The settings screen of the main menu, the record's settings operations and the device
// preferences' file.
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/content/sounds.h"
#include "game/content/tags.h"
#include "game/input/touch_controls.h"
#include "game/scenes/menu_parts.h"
#include "game/ui/Settings.h"
#include "game/ui/preferences.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

using SettingsScreen = GameScenes;

// The result is dereferenced without a check, so a scene that holds a Settings has to be loaded
// first.
Settings& settings(const Scene& s) {
    return *s.find_object_of_type<Settings>(true);
}

// Ordered by level: entry i is the toggle of level i + 1, which is why the checks compare i with
// the stored level less one.
const char* const kToggles[] = {"QualityLOW", "QualityMEDIUM", "QualityHIGH"};

// Creation applies the stored level (expensive changes for 2 and 3 only: level 1 keeps the
// smoothing it found) and shows it and the volumes, without calling the controls' operations.
TEST_F(SettingsScreen, CreationShowsAndAppliesTheStoredChoices) {
    // One stored level, and the state the platform is left in before the scene applies it.
    struct Case {
        int stored;
        int level_before; // set with expensive changes before the scene loads
        bool smoothing_after;
    };
    // Level 1 starts from 3, so smoothing still on shows that low left it alone. Levels 2 and 3
    // start from 1, where smoothing is off, so finding it on afterwards proves that they applied
    // the expensive changes.
    for (const Case& c : {Case{1, 3, true}, Case{2, 1, true}, Case{3, 1, true}}) {
        DataClass d;
        d.Qualitylevel = c.stored;
        d.SoundValue = 35.f;
        d.MusicValue = 80.f;
        // The record has to be on disk before the load, since creation takes the stored choices
        // from it.
        write_record(d);
        runtime->service<QualitySettings>().set_quality_level(c.level_before, true);
        ASSERT_EQ(runtime->service<QualitySettings>().smoothing(), c.level_before != 1);
        // Opened after the level was forced above, so it holds only what loading the scene logs.
        log::Capture log;
        load(kMainMenuScene);
        const QualitySettings& q = runtime->service<QualitySettings>();
        EXPECT_EQ(q.level(), c.stored);
        EXPECT_EQ(q.smoothing(), c.smoothing_after) << "level " << c.stored;
        Settings& s = settings(scene());
        EXPECT_EQ(s.quality_index(), c.stored);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(in<ui::Toggle>(kToggles[i]).is_on(), i == c.stored - 1) << "level " << c.stored;
        EXPECT_FLOAT_EQ(in<ui::Slider>("SoundSlider").value(), 35.f);
        EXPECT_FLOAT_EQ(in<ui::Slider>("MusicSlider").value(), 80.f);
        EXPECT_FLOAT_EQ(s.slider1_value(), 35.f);
        EXPECT_FLOAT_EQ(s.slider2_value(), 80.f);
        // These are the lines a tap on a toggle logs. Finding one here would mean that showing the
        // stored level had also run the toggle's operation.
        for (const char* line : {"WentLow", "WentMed", "WentHigh"})
            EXPECT_FALSE(log.has(log::Level::Info, line)) << "creation taps no toggle";
    }
}

// No record is written first, so these are the defaults: level 2 and both volumes at 100.
TEST_F(SettingsScreen, AFreshRecordShowsMediumAndFullVolumes) {
    load(kMainMenuScene);
    EXPECT_TRUE(in<ui::Toggle>("QualityMEDIUM").is_on());
    EXPECT_FALSE(in<ui::Toggle>("QualityLOW").is_on());
    EXPECT_FLOAT_EQ(in<ui::Slider>("SoundSlider").value(), 100.f);
    EXPECT_FLOAT_EQ(in<ui::Slider>("MusicSlider").value(), 100.f);
    EXPECT_EQ(runtime->service<QualitySettings>().level(), 2);
}

// Starts from the default level 2 and goes 3, 1, 2, so each tap picks a toggle that is off and
// changes the level.
TEST_F(SettingsScreen, EachQualityTapSetsStoresSavesAndLogs) {
    struct Case {
        const char* toggle;
        int level;
        const char* line;
        bool smoothing;
    };
    load(kMainMenuScene);
    for (const Case& c : {Case{"QualityHIGH", 3, "WentHigh", true}, Case{"QualityLOW", 1, "WentLow", true},
                          Case{"QualityMEDIUM", 2, "WentMed", true}}) {
        // A new capture for each tap, so the count of one below covers this tap alone.
        log::Capture log;
        in<ui::Toggle>(c.toggle).toggle();
        EXPECT_TRUE(log.has(log::Level::Info, c.line)) << c.toggle;
        EXPECT_EQ(log.texts().size(), 1u) << c.toggle << ": one tap, one level";
        EXPECT_EQ(runtime->service<QualitySettings>().level(), c.level);
        EXPECT_EQ(runtime->service<QualitySettings>().smoothing(), c.smoothing) << c.toggle;
        EXPECT_EQ(record().Qualitylevel, c.level);
        // Read back from the file, while the line above looks at the record in memory: a tap has
        // to reach both.
        EXPECT_EQ(saved().Qualitylevel, c.level);
        EXPECT_EQ(settings(scene()).quality_index(), 2) << "the screen's own copy stays as created";
    }
    // Low without expensive changes keeps the smoothing medium had; from low applied in full it
    // would be off.
    runtime->service<QualitySettings>().set_quality_level(1, true);
    // Called directly because the loop's last tap already left the MEDIUM toggle on. Smoothing was
    // just turned off by the full level 1, so only medium's expensive changes can bring it back.
    settings(scene()).Med();
    EXPECT_TRUE(runtime->service<QualitySettings>().smoothing()) << "medium applies expensive changes";
}

TEST_F(SettingsScreen, TheSlidersStoreTheVolumes) {
    load(kMainMenuScene);
    // The track has to be past its start, or a restart to 0 could not be told from a track that
    // never moved.
    frames(10);
    AudioSource& music = source("Music");
    ASSERT_TRUE(music.is_playing());
    const float played = music.time();
    ASSERT_GT(played, 0.f);

    // set_value notifies, unlike set_value_without_notify, so the volume is stored and saved
    // within this call; no frame runs before the checks.
    in<ui::Slider>("SoundSlider").set_value(40.f);
    EXPECT_FLOAT_EQ(record().SoundValue, 40.f);
    EXPECT_FLOAT_EQ(saved().SoundValue, 40.f);
    EXPECT_FLOAT_EQ(settings(scene()).slider1_value(), 40.f);
    EXPECT_GE(music.time(), played) << "the sound slider replays nothing";

    in<ui::Slider>("MusicSlider").set_value(30.f);
    EXPECT_FLOAT_EQ(saved().MusicValue, 30.f);
    EXPECT_FLOAT_EQ(settings(scene()).slider2_value(), 30.f);
    // Exact equality holds because no frame has run since the restart.
    EXPECT_EQ(music.time(), 0.f) << "the track restarts";
    EXPECT_TRUE(music.is_playing());
    // The volume the sound's own entry gives it, which the slider scales: a value of 30 out of 100
    // plays it at 0.3 of this.
    float base = 0.f;
    for (const Sound& entry : audio().sounds)
        if (entry.name == "Music")
            base = entry.volume;
    EXPECT_NEAR(music.volume(), base * 0.3f, 1e-4f) << "at the new volume";
    EXPECT_FALSE(source("MenuMusic").is_playing()) << "one copy of the track plays";
}

TEST_F(SettingsScreen, SliderValuesOfAnotherSliderChangesAndSavesNothing) {
    load(kMainMenuScene);
    Settings& s = settings(scene());
    // Moves both handles without telling the screen, so the sliders show 10 and 20 while the
    // stored volumes are still 100. If SliderValues read either slider for an unknown number, one
    // of the 100s below would change.
    in<ui::Slider>("SoundSlider").set_value_without_notify(10.f);
    in<ui::Slider>("MusicSlider").set_value_without_notify(20.f);
    record().CurrentCoins = 999.f; // would reach the file with any save
    // None of these numbers belongs to a slider: one above, zero and a negative one.
    for (int c : {3, 0, -1}) {
        s.SliderValues(c);
        EXPECT_FLOAT_EQ(s.slider1_value(), 100.f) << c;
        EXPECT_FLOAT_EQ(s.slider2_value(), 100.f) << c;
        EXPECT_FLOAT_EQ(record().SoundValue, 100.f) << c;
        EXPECT_FLOAT_EQ(record().MusicValue, 100.f) << c;
        // A new record has 50 coins. The 999 set above lives only in memory, so 50 in the file
        // means that no save of any kind happened.
        EXPECT_FLOAT_EQ(saved().CoinCount, 50.f) << c << ": nothing saved";
    }
}

TEST_F(SettingsScreen, TheRecordsOwnSettingsOperationsStoreAndSave) {
    load(kMainMenuScene);
    HighScore& r = record();
    // The second argument picks the volume: 0 stores the sound's, and the 7 below stores the
    // music's. Each call leaves the other volume as it was.
    r.ChangeAudioValues(50.f, 0);
    EXPECT_FLOAT_EQ(saved().SoundValue, 50.f);
    EXPECT_FLOAT_EQ(saved().MusicValue, 100.f);
    r.ChangeAudioValues(60.f, 7);
    EXPECT_FLOAT_EQ(saved().SoundValue, 50.f);
    EXPECT_FLOAT_EQ(saved().MusicValue, 60.f);
    // Stores and saves the level but doesn't apply it: the platform stays at the 2 that the first
    // load set, until the second load creates a settings screen that reads 3.
    r.ChangeQuality(3);
    EXPECT_EQ(saved().Qualitylevel, 3);
    EXPECT_EQ(runtime->service<QualitySettings>().level(), 2)
        << "the platform's level waits for a settings screen";
    load(kMainMenuScene);
    EXPECT_EQ(runtime->service<QualitySettings>().level(), 3);
    EXPECT_TRUE(in<ui::Toggle>("QualityHIGH").is_on());
}

TEST_F(SettingsScreen, OpensFromTheMenuAndGoesBack) {
    load(kMainMenuScene);
    Object& panel = object(kSettingsMenu);
    EXPECT_FALSE(panel.active_self());
    // The click opens the panel at once, so it is checked without running a frame. The same goes
    // for the way back.
    in<ui::Button>("SettingsButton").click();
    EXPECT_TRUE(panel.active_self());
    in<ui::Button>("SettingsBack").click();
    EXPECT_FALSE(panel.active_self());
}

// --- The device preferences: their own file beside the save, never in it. ---

using Preferences_ = GameScenes;

TEST_F(Preferences_, TheScreensControlsWriteTheirOwnFileAndLeaveTheSaveAlone) {
    load(kMainMenuScene);
    // Taken before any control is touched, to show afterwards that the save kept its quality level
    // and sound volume.
    const DataClass before = saved();
    // The sliders work in percent and the file in fractions: 130 is kept as 1.3, and the 40 below
    // as 0.4.
    in<ui::Slider>("ControlSizeSlider").set_value(130.f);
    in<ui::Slider>("ControlOpacitySlider").set_value(40.f);
    in<ui::Toggle>("FrameRate30").toggle();
    // Vibration is on by default, so one toggle turns it off.
    in<ui::Toggle>("Vibration").toggle();
    // Reads the directory's file anew, so the values checked are those that reached the disk.
    const PlayerPreferences read = Preferences::read(temp.path());
    EXPECT_FLOAT_EQ(read.control_size, 1.3f);
    EXPECT_FLOAT_EQ(read.control_opacity, 0.4f);
    EXPECT_EQ(read.frame_rate_cap, 30);
    EXPECT_FALSE(read.vibration);
    EXPECT_TRUE(std::filesystem::exists(temp.file("Settings.json")));
    // No temporary file may stay behind once the write is done.
    EXPECT_FALSE(std::filesystem::exists(temp.file("Settings.json.tmp")));
    const DataClass after = saved();
    EXPECT_EQ(after.Qualitylevel, before.Qualitylevel);
    EXPECT_FLOAT_EQ(after.SoundValue, before.SoundValue);

    // Kept after a restart: a new runtime over the same directory shows them.
    restart();
    load(kMainMenuScene);
    // The way back from the file: 1.3 is shown as 130 again.
    EXPECT_FLOAT_EQ(in<ui::Slider>("ControlSizeSlider").value(), 130.f);
    EXPECT_TRUE(in<ui::Toggle>("FrameRate30").is_on());
    // AUTO has to be off as well, since only one frame rate choice may show as picked.
    EXPECT_FALSE(in<ui::Toggle>("FrameRateAUTO").is_on());
    EXPECT_FALSE(in<ui::Toggle>("Vibration").is_on());
}

TEST_F(Preferences_, AMissingDamagedOrOutOfRangeFileGivesUsableValues) {
    // A file's text, the values it must give and whether reading it may log.
    struct Case {
        const char* name;
        const char* text; // null: no file
        PlayerPreferences expected;
        bool warns;
    };
    const PlayerPreferences defaults;
    // What the "out of range" text must become: size 9 drops to the maximum, opacity -3 rises to
    // the minimum, and a cap of 45 turns into 0. Its vibration is valid and is kept.
    PlayerPreferences clamped;
    clamped.control_size = PlayerPreferences::kMaxControlSize;
    clamped.control_opacity = PlayerPreferences::kMinControlOpacity;
    clamped.frame_rate_cap = 0;
    clamped.vibration = false;
    // Keys the file lacks keep their defaults; only the size is given.
    PlayerPreferences partial;
    partial.control_size = 0.8f;
    const Case cases[] = {
        {"missing", nullptr, defaults, false},
        {"not json", "{\"control_size\": ", defaults, true},
        {"an array", "[1, 2]", defaults, true},
        {"out of range",
         R"({"control_size": 9, "control_opacity": -3, "frame_rate_cap": 45, "vibration": false})", clamped,
         false},
        {"huge numbers", R"({"control_size": 1e300, "frame_rate_cap": 1e300})", defaults, false},
        {"wrong kinds", R"({"control_size": "big", "vibration": 1})", defaults, true},
        {"partial", R"({"control_size": 0.8})", partial, false},
    };
    for (const Case& c : cases) {
        // Each case has its own directory, so no case can read the file of the one before.
        test_support::TempDir dir{"sk-prefs"};
        // The stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the read.
        if (c.text)
            std::ofstream(dir.file("Settings.json")) << c.text;
        log::Capture log;
        const PlayerPreferences p = Preferences::read(dir.path());
        const PlayerPreferences& expected = c.expected;
        EXPECT_FLOAT_EQ(p.control_size, expected.control_size) << c.name;
        EXPECT_FLOAT_EQ(p.control_opacity, expected.control_opacity) << c.name;
        EXPECT_EQ(p.frame_rate_cap, expected.frame_rate_cap) << c.name;
        EXPECT_EQ(p.vibration, expected.vibration) << c.name;
        // Text that doesn't parse, isn't an object or holds the wrong kind of value logs
        // something. A missing file and numbers out of range are put right silently.
        EXPECT_EQ(!log.lines().empty(), c.warns) << c.name;
    }
}

TEST_F(Preferences_, TheArenaSizesAndFadesItsControls) {
    PlayerPreferences p;
    p.control_size = 1.25f;
    p.control_opacity = 0.5f;
    // Written straight to the file, without a settings screen, and before the arena loads.
    ASSERT_TRUE(Preferences::write(temp.path(), p));
    load(kArenaScene);
    // The layout before the preference is applied, so its diameters are the base sizes: a button
    // of 100 has to come out as 125.
    const ui::OnScreenLayout layout = input::touch_layout({});
    for (const ui::OnScreenButtonDef& def : layout.buttons) {
        auto& b = in<ui::OnScreenButton>(def.name);
        EXPECT_FLOAT_EQ(b.size().x, def.diameter * 1.25f) << def.name;
        EXPECT_FLOAT_EQ(b.opacity(), 0.5f) << def.name;
        // Buttons near an edge grow with the size preference, so the whole rectangle is checked
        // against the 1920 by 1080 canvas.
        const ui::CanvasRect r = b.rect();
        EXPECT_TRUE(r.min.x >= 0.f && r.min.y >= 0.f && r.max().x <= 1920.f && r.max().y <= 1080.f)
            << def.name << " stays on the canvas";
    }
    EXPECT_FLOAT_EQ(in<ui::OnScreenJoystick>("Joystick").opacity(), 0.5f);
}

} // namespace
} // namespace sk::game::menus_test
