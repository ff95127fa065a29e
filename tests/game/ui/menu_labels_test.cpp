// What the main menu's screens tell the player: the vibration switch says its state, every slider
// shows its value, the menu shows the best score from the record, and ABOUT names the version.
#include <string>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

using MenuLabels = GameScenes;

const std::string& label_of(const ui::Toggle& t) {
    return t.object().get_in_children<ui::Text>(true)->text();
}

TEST_F(MenuLabels, TheVibrationSwitchSaysWhetherItIsOnOrOff) {
    load(kMainMenuScene);
    ui::Toggle& vibration = in<ui::Toggle>("Vibration");
    ASSERT_TRUE(vibration.is_on());
    EXPECT_EQ(label_of(vibration), "ON");
    vibration.toggle();
    EXPECT_EQ(label_of(vibration), "OFF");
    vibration.toggle();
    EXPECT_EQ(label_of(vibration), "ON");
    vibration.toggle();
    // A new start from the file that says off shows "OFF" from the first frame.
    restart();
    load(kMainMenuScene);
    EXPECT_FALSE(in<ui::Toggle>("Vibration").is_on());
    EXPECT_EQ(label_of(in<ui::Toggle>("Vibration")), "OFF");
}

TEST_F(MenuLabels, EverySliderShowsItsValue) {
    DataClass d;
    d.SoundValue = 35.f;
    d.MusicValue = 80.f;
    write_record(d);
    load(kMainMenuScene);
    struct Case {
        const char* slider;
        const char* shown;
        float moved_to;
        const char* then;
    };
    for (const Case& c : {Case{"SoundSlider", "35%", 60.f, "60%"}, Case{"MusicSlider", "80%", 0.f, "0%"},
                          Case{"ControlSizeSlider", "100%", 150.f, "150%"},
                          Case{"ControlOpacitySlider", "85%", 45.f, "45%"}}) {
        ui::Slider& s = in<ui::Slider>(c.slider);
        ASSERT_NE(s.value_label(), nullptr) << c.slider;
        EXPECT_EQ(s.value_label()->text(), c.shown) << c.slider;
        s.set_value(c.moved_to);
        EXPECT_EQ(s.value_label()->text(), c.then) << c.slider;
        // Beside the track, not over it.
        const ui::CanvasRect track = s.rect(), value = s.value_label()->rect();
        EXPECT_GE(value.min.x, track.max().x) << c.slider;
        EXPECT_NEAR(value.center().y, track.center().y, 1.f) << c.slider;
    }
}

TEST_F(MenuLabels, TheMenuShowsTheBestScoreFromTheRecord) {
    struct Case {
        float best;
        const char* shown;
    };
    for (const Case& c :
         {Case{0.f, "Best score: 0"}, Case{42.f, "Best score: 42"}, Case{1234.f, "Best score: 1234"}}) {
        DataClass d;
        d.HighScore = c.best;
        write_record(d);
        load(kMainMenuScene);
        ui::Text& best = in<ui::Text>("BestScore");
        EXPECT_EQ(best.text(), c.shown);
        EXPECT_TRUE(best.object().active_in_hierarchy());
    }
}

TEST_F(MenuLabels, AboutNamesTheGamesVersion) {
    load(kMainMenuScene);
    controller().AboutMenu();
    frames(1);
    const ui::Text* version = &in<ui::Text>("Version");
    EXPECT_EQ(version->text(), std::string("Version ") + SK_VERSION);
    EXPECT_TRUE(version->object().active_in_hierarchy());
}

} // namespace
} // namespace sk::game::menus_test
