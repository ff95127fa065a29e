// The ghosts switch: kept in Settings.json (an older file without it shows ghosts), flipped on the
// settings screen by a tap and by keys or a gamepad alone, and read by the arena built after it.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/content/tags.h"
#include "game/player/GhostCube.h"
#include "game/player/ghost_track.h"
#include "game/ui/preferences.h"
#include "tests/game/ui/menus_scene.h"
#include "tests/game/ui/pointerless_scene.h"

namespace sk::game {
namespace {

// Both values are written and read back, since true alone would also come from the default. The
// table then reads hand-written texts.
TEST(GhostsSetting, KeptInTheSettingsFileAndAnOldFileShowsGhosts) {
    for (bool on : {true, false}) {
        test_support::TempDir dir{"sk-ghosts"};
        PlayerPreferences p;
        p.ghosts = on;
        ASSERT_TRUE(Preferences::write(dir.path(), p));
        EXPECT_EQ(Preferences::read(dir.path()).ghosts, on);
    }
    // Anything but a JSON boolean falls back to true: "off" and 0 both still show ghosts, and each
    // leaves a warning in the log. A missing file or key is normal and must stay silent.
    const struct {
        const char* text; // null: no file
        bool expected;
        bool warns;
    } cases[] = {
        {nullptr, true, false},
        // What the game wrote before it had the switch.
        {R"({"control_size": 1, "vibration": true, "motion": "full"})", true, false},
        {R"({"ghosts": false})", false, false},
        {R"({"ghosts": true})", true, false},
        {R"({"ghosts": "off"})", true, true},
        {R"({"ghosts": 0})", true, true},
    };
    for (const auto& c : cases) {
        test_support::TempDir dir{"sk-ghosts"};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the read below.
        if (c.text)
            std::ofstream(dir.file("Settings.json")) << c.text;
        log::Capture log;
        EXPECT_EQ(Preferences::read(dir.path()).ghosts, c.expected) << (c.text ? c.text : "no file");
        EXPECT_EQ(!log.lines().empty(), c.warns) << (c.text ? c.text : "no file");
    }
}

using GhostsScreen = menus_test::GameScenes;

TEST_F(GhostsScreen, TheSwitchWritesTheSettingAndTheNextArenaHidesItsGhost) {
    // A track is set before the arena loads, so the hidden cube further down is the switch's doing
    // and not the lack of a run to show.
    runtime->service<GhostRace>().set(GhostTrack{{{0.0, {0.f, 2.f}, false}}, false, "a test"});
    load(kMainMenuScene);
    auto& ghosts = in<ui::Toggle>("Ghosts");
    const ui::Text& label = *ghosts.object().get_in_children<ui::Text>(true);
    EXPECT_TRUE(ghosts.is_on());
    EXPECT_EQ(label.text(), "ON");
    ghosts.toggle();
    EXPECT_EQ(label.text(), "OFF");
    // No frame runs between the toggle and this read, so the file has to be written within
    // toggle() itself.
    EXPECT_FALSE(Preferences::read(temp.path()).ghosts);

    load(kArenaScene);
    // The cube must exist and be hidden; finding no cube at all fails the test.
    const Object* cube = scene().find_first_with_tag(kGhostTag);
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(cube->get<GhostCube>()->shown());

    // Kept after a restart.
    restart();
    load(kMainMenuScene);
    EXPECT_FALSE(in<ui::Toggle>("Ghosts").is_on());
    EXPECT_EQ(in<ui::Toggle>("Ghosts").object().get_in_children<ui::Text>(true)->text(), "OFF");
    // Flipping back on has to reach the file too, not only flipping off.
    in<ui::Toggle>("Ghosts").toggle();
    EXPECT_TRUE(Preferences::read(temp.path()).ghosts);
}

using menus_test::Act;
using GhostsByDevice = menus_test::ByDevice;

TEST_P(GhostsByDevice, TheSwitchIsReachedAndFlippedWithoutAPointer) {
    load(kMainMenuScene);
    settle();
    // The presses are capped, so a focus that never arrives fails the assert below and does not
    // loop forever. The later loops do the same.
    for (int i = 0; i < 6 && focused() != "SettingsButton"; ++i)
        go(Act::Down);
    ASSERT_EQ(focused(), "SettingsButton");
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads(kSettingsMenu));
    // Down the left column to the sound and music switches, then right along their row.
    for (int i = 0; i < 4 && focused() != kSoundSwitch && focused() != kMusicSwitch; ++i)
        go(Act::Down);
    // Either switch will do as the way into the row; from there "Ghosts" must be at most two steps
    // right.
    ASSERT_TRUE(focused() == kSoundSwitch || focused() == kMusicSwitch) << focused();
    for (int i = 0; i < 2 && focused() != "Ghosts"; ++i)
        go(Act::Right);
    ASSERT_EQ(focused(), "Ghosts");
    // The fixture starts with ghosts on, so one press must turn them off, on screen and in the
    // file.
    go(Act::Press);
    EXPECT_FALSE(in<ui::Toggle>("Ghosts").is_on());
    EXPECT_FALSE(Preferences::read(temp.path()).ghosts);
}

INSTANTIATE_TEST_SUITE_P(Devices, GhostsByDevice,
                         ::testing::Values(menus_test::Device::Keyboard, menus_test::Device::Gamepad),
                         [](const auto& info) { return std::string(menus_test::device_name(info.param)); });

} // namespace
} // namespace sk::game
