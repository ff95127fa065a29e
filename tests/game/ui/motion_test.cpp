// The motion setting: kept in Settings.json (an older file without it loads as full), stepped on
// the settings screen, and scaling every camera shake of the real arena without skipping one.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/camera_noise.h"
#include "engine/render/png_file.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/enemies/EnemyAI.h"
#include "game/ui/CameraShake.h"
#include "game/ui/preferences.h"
#include "tests/game/ui/menus_scene.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

using Motion = PlayerPreferences::Motion;

TEST(MotionSetting, EveryValueSurvivesTheFileAndAnOldFileLoadsAsFull) {
    for (Motion m : {Motion::Full, Motion::Reduced, Motion::Off}) {
        test_support::TempDir dir{"sk-motion"};
        PlayerPreferences p;
        p.control_size = 1.2f;
        p.motion = m;
        ASSERT_TRUE(Preferences::write(dir.path(), p));
        EXPECT_EQ(Preferences::read(dir.path()), p.clamped()) << motion_name(m);
        // A fresh session over the same directory starts from it.
        EXPECT_EQ(Preferences(dir.path()).get().motion, m) << motion_name(m);
    }

    struct Case {
        const char* text; // null: no file
        Motion expected;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, Motion::Full, false},
        // What the game wrote before it had the setting.
        {R"({"control_size": 0.8, "control_opacity": 0.85, "frame_rate_cap": 0, "vibration": true})",
         Motion::Full, false},
        {R"({"motion": "reduced"})", Motion::Reduced, false},
        {R"({"motion": "off"})", Motion::Off, false},
        {R"({"motion": "sideways"})", Motion::Full, true},
        {R"({"motion": 2})", Motion::Full, true},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir{"sk-motion"};
        if (c.text)
            std::ofstream(dir.file("Settings.json")) << c.text;
        log::Capture log;
        EXPECT_EQ(Preferences::read(dir.path()).motion, c.expected) << (c.text ? c.text : "no file");
        EXPECT_EQ(!log.lines().empty(), c.warns) << (c.text ? c.text : "no file");
    }
}

TEST(MotionSetting, ShakesScaleByHalfWhenReducedAndFlashesOnlyAtFull) {
    EXPECT_FLOAT_EQ(shake_scale(Motion::Full), 1.f);
    EXPECT_FLOAT_EQ(shake_scale(Motion::Reduced), 0.5f);
    EXPECT_FLOAT_EQ(shake_scale(Motion::Off), 0.f);
    EXPECT_TRUE(flashes_shown(Motion::Full));
    EXPECT_FALSE(flashes_shown(Motion::Reduced));
    EXPECT_FALSE(flashes_shown(Motion::Off));
}

using MotionScreen = menus_test::GameScenes;

TEST_F(MotionScreen, TheMotionButtonStepsThroughTheThreeAndWritesEach) {
    load(kMainMenuScene);
    in<ui::Button>("SettingsButton").click();
    auto& button = in<ui::Button>("Motion");
    const ui::Text& label = *button.object().get_in_children<ui::Text>(true);
    EXPECT_EQ(label.text(), "FULL");
    const struct {
        Motion motion;
        const char* label;
    } steps[] = {{Motion::Reduced, "REDUCED"}, {Motion::Off, "OFF"}, {Motion::Full, "FULL"}};
    for (const auto& s : steps) {
        button.click();
        EXPECT_EQ(label.text(), s.label);
        EXPECT_EQ(Preferences::read(temp.path()).motion, s.motion) << s.label;
    }
    button.click();
    restart();
    load(kMainMenuScene);
    EXPECT_EQ(in<ui::Button>("Motion").object().get_in_children<ui::Text>(true)->text(), "REDUCED");
}

// The button sits on the card beside the vibration switch, clear of every other control; drawn
// as a PNG to $SK_SETTINGS_PNG when set.
TEST(MotionScreenLayout, TheButtonIsOnTheCardAndClearOfTheOtherControls) {
    test_support::Session session(test_support::drawn());
    session.runtime->load_scene(kMainMenuScene);
    session.step(1.0 / 60.0);
    session.scene().find("SettingsButton")->get<ui::Button>()->click();
    session.step(1.0);
    Object& panel = *session.scene().find(kSettingsMenu, true);
    const ui::CanvasRect motion = session.scene().find("Motion", true)->get<ui::Button>()->rect();
    const Object* card_object = nullptr;
    for (const Object* c : panel.transform().children())
        if (c->name() == kCardObject)
            card_object = c;
    ASSERT_NE(card_object, nullptr);
    const ui::CanvasRect card = card_object->get<ui::Image>()->rect();
    EXPECT_TRUE(card.contains(motion.min) && card.contains(motion.max()));
    // Every other widget on the card: none overlaps the button.
    std::vector<const Object*> open{&panel};
    int others = 0;
    while (!open.empty()) {
        const Object* o = open.back();
        open.pop_back();
        if (o->name() == "Motion")
            continue; // the button and its label
        for (const Object* c : o->transform().children())
            open.push_back(c);
        const ui::Widget* w = o->get<ui::Widget>();
        if (!w || o == &panel || o->name() == kCardObject)
            continue;
        ++others;
        const ui::CanvasRect r = w->rect();
        const bool apart = r.max().x <= motion.min.x || r.min.x >= motion.max().x ||
                           r.max().y <= motion.min.y || r.min.y >= motion.max().y;
        EXPECT_TRUE(apart) << o->name();
    }
    EXPECT_GT(others, 20);
    if (const char* out = std::getenv("SK_SETTINGS_PNG")) {
        SurfacePtr frame = session.draw({1280, 720});
        ASSERT_TRUE(write_png(frame.get(), out));
    }
}

// An enemy killed in the real arena starts the hit shake at every setting: its amplitude is
// scaled, its length is not.
TEST(MotionInTheArena, TheHitShakeIsScaledAndStillRunsItsLength) {
    const struct {
        Motion motion;
        float amplitude;
    } cases[] = {{Motion::Full, 2.62f}, {Motion::Reduced, 1.31f}, {Motion::Off, 0.f}};
    for (const auto& c : cases) {
        test_support::Arena arena(false);
        PlayerPreferences p = preferences(*arena.runtime).get();
        p.motion = c.motion;
        ASSERT_TRUE(preferences(*arena.runtime).set(p));
        auto& noise = *arena.scene().find_object_of_type<CameraNoise>();
        auto& shake = *arena.scene().find_object_of_type<CameraShake>();
        arena.frames(2);
        Object& enemy = arena.enemy(test_support::Arena::kWalker, 12.f);
        arena.frames(1);
        noise.set_frequency_gain(0.5f);
        ASSERT_FLOAT_EQ(noise.amplitude_gain(), 0.f);
        enemy.get<EnemyAI>()->Hit(100.f);
        // The frequency is set whatever the setting: the shake ran.
        EXPECT_FLOAT_EQ(noise.frequency_gain(), shake.HitShakeFrequency) << motion_name(c.motion);
        EXPECT_FLOAT_EQ(noise.amplitude_gain(), c.amplitude) << motion_name(c.motion);
        arena.seconds(0.2);
        EXPECT_FLOAT_EQ(noise.amplitude_gain(), c.amplitude) << motion_name(c.motion) << " ended early";
        arena.seconds(0.1);
        EXPECT_FLOAT_EQ(noise.amplitude_gain(), 0.f) << motion_name(c.motion);
    }
}

} // namespace
} // namespace sk::game
