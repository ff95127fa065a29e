// Every screen of the game worked by keys alone and by a gamepad's buttons alone, through the real
// scenes: the focus moves, presses, moves sliders and goes back.
#include <cstdlib>
#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/render/png_file.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/layout_editor_screen.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/game/ui/pointerless_scene.h"

namespace sk::game::menus_test {
namespace {

using WithoutAPointer = ByDevice;

TEST_P(WithoutAPointer, TheMainMenuAndItsPanels) {
    load(kMainMenuScene);
    settle();
    EXPECT_EQ(focused(), "PlayButton");
    go(Act::Down);
    EXPECT_EQ(focused(), "DailyButton");

    // Daily: the list opens on PLAY, CLOSE beside it; back closes it.
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads("DailyMenu"));
    EXPECT_EQ(focused(), "DailyPlay");
    go(Act::Right);
    EXPECT_EQ(focused(), "DailyClose");
    go(Act::Back);
    settle();
    EXPECT_FALSE(leads("DailyMenu"));
    EXPECT_EQ(focused(), "DailyButton");

    go(Act::Down);
    EXPECT_EQ(focused(), kShopButton);
    go(Act::Down);
    EXPECT_EQ(focused(), "SettingsButton");

    // Settings: a switch flips, a slider moves with left and right, back closes.
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads(kSettingsMenu));
    EXPECT_EQ(focused(), "QualityLOW");
    go(Act::Right);
    EXPECT_EQ(focused(), "QualityMEDIUM");
    go(Act::Press);
    EXPECT_TRUE(in<ui::Toggle>("QualityMEDIUM").is_on());
    go(Act::Down);
    ASSERT_EQ(focused(), "SoundSlider");
    auto& volume = in<ui::Slider>("SoundSlider");
    const float before = volume.value();
    go(Act::Left);
    EXPECT_EQ(volume.value(), before - 5.f);
    go(Act::Right);
    go(Act::Right);
    EXPECT_EQ(volume.value(), std::min(before + 5.f, 100.f));
    EXPECT_EQ(focused(), "SoundSlider") << "left and right move the slider, not the focus";
    go(Act::Back);
    settle();
    EXPECT_FALSE(leads(kSettingsMenu));
    EXPECT_EQ(focused(), "SettingsButton") << "the focus comes back where it was";

    // Runs: the list opens on CLOSE, its page buttons beside it; back closes it.
    go(Act::Down);
    EXPECT_EQ(focused(), "RunsButton");
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads("RunsMenu"));
    EXPECT_EQ(focused(), "RunsClose");
    go(Act::Right);
    EXPECT_EQ(focused(), "OlderRuns");
    go(Act::Back);
    settle();
    EXPECT_FALSE(leads("RunsMenu"));
    EXPECT_EQ(focused(), "RunsButton");

    // How to play, then its controls page, and back.
    go(Act::Down);
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads("HowToPlayMenu"));
    EXPECT_EQ(focused(), "HowToPlayClose");
    go(Act::Left);
    EXPECT_EQ(focused(), "ShowControls");
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads("RealHowToPlay"));
    EXPECT_FALSE(leads("HowToPlayMenu"));
    go(Act::Back);
    settle();
    EXPECT_FALSE(leads("RealHowToPlay"));
    EXPECT_EQ(focused(), "HowToPlayButton");

    go(Act::Down);
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads("AboutMenu"));
    go(Act::Press); // its one button, CLOSE
    settle();
    EXPECT_FALSE(leads("AboutMenu"));

    // Quit asks; the focus starts on STAY, and back asks too.
    go(Act::Down);
    EXPECT_EQ(focused(), "QuitButton");
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads("QuitMenu"));
    EXPECT_EQ(focused(), "QuitNo");
    go(Act::Press);
    settle();
    EXPECT_FALSE(leads("QuitMenu"));
    go(Act::Back);
    settle();
    EXPECT_TRUE(leads("QuitMenu")) << "back on the front screen asks to quit";
    go(Act::Back);
    settle();
    EXPECT_FALSE(leads("QuitMenu"));
    EXPECT_FALSE(runtime->quit_requested());

    for (int i = 0; i < 7; ++i)
        go(Act::Up);
    EXPECT_EQ(focused(), "PlayButton");
    go(Act::Press);
    wait(2.0);
    EXPECT_EQ(scene_index(), kArenaScene);
}

TEST_P(WithoutAPointer, TheLayoutEditorOpensFromTheSettingsAndBackIsDone) {
    load(kMainMenuScene);
    settle();
    go(Act::Down);
    go(Act::Down);
    go(Act::Down);
    ASSERT_EQ(focused(), "SettingsButton");
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads(kSettingsMenu));
    for (int i = 0; i < 8 && focused() != "EditLayoutButton"; ++i)
        go(focused() == "SettingsBack" ? Act::Left : Act::Down);
    ASSERT_EQ(focused(), "EditLayoutButton");
    go(Act::Press);
    settle();
    ASSERT_TRUE(leads(menu::kLayoutEditor));
    EXPECT_EQ(focused(), "LayoutDone");
    go(Act::Back);
    settle();
    EXPECT_FALSE(shows(menu::kLayoutEditor));
    EXPECT_TRUE(leads(kSettingsMenu)) << "back leaves the editor for the settings, not the menu";
}

TEST_P(WithoutAPointer, ThePausePanelAndTheDeathScreen) {
    load(kArenaScene);
    wait(0.5);
    EXPECT_EQ(focused(), "") << "nothing takes the focus in a run";
    // Escape pauses; a gamepad pauses with Start (its B dashes in a run).
    if (GetParam() == Device::Keyboard)
        go(Act::Back);
    else
        tap_pad(SDL_CONTROLLER_BUTTON_START);
    settle();
    ASSERT_TRUE(shows(kPauseMenu));
    EXPECT_EQ(time_scale(), 0.f);
    EXPECT_EQ(focused(), "ResumeButton");
    go(Act::Down);
    EXPECT_EQ(focused(), "MainMenuButton");
    go(Act::Down);
    const std::string below = focused();
    EXPECT_TRUE(below == kSoundSwitch || below == kMusicSwitch) << below;
    go(Act::Up);
    go(Act::Up);
    EXPECT_EQ(focused(), "ResumeButton");
    go(Act::Back); // back resumes
    EXPECT_EQ(time_scale(), 1.f);
    settle();
    EXPECT_FALSE(shows(kPauseMenu));

    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    wait(1.0);
    ASSERT_TRUE(shows(kDeadScreen));
    EXPECT_EQ(focused(), kRetryButton);
    go(Act::Right);
    EXPECT_EQ(focused(), kShopButton);
    go(Act::Right);
    EXPECT_EQ(focused(), kMenuButton);
    go(Act::Left);
    go(Act::Press);
    wait(2.0);
    EXPECT_EQ(scene_index(), kShopScene);
}

TEST_P(WithoutAPointer, TheShopAndItsAdvertOffer) {
    DataClass broke;
    broke.CoinCount = 0.f;
    write_record(broke);
    load(kShopScene);
    ads().finish_loading();
    settle();
    ASSERT_NE(focused_widget(), nullptr);
    EXPECT_EQ(focused(), "BuyButton") << "the first card's buy button";
    go(Act::Press); // too few coins: the advert offer opens
    settle();
    ASSERT_TRUE(shows("Shade"));
    EXPECT_EQ(focused(), "WatchAdButton");
    go(Act::Right);
    EXPECT_EQ(focused(), "NoAdButton");
    go(Act::Back);
    settle();
    EXPECT_FALSE(shows("Shade"));

    // The pages' arrows and the top bar take the focus too.
    for (int i = 0; i < 6 && focused() != "NextPage"; ++i)
        go(Act::Right);
    ASSERT_EQ(focused(), "NextPage");
    const glm::vec3 page = object("Pages").transform().local_position();
    go(Act::Press);
    wait(1.0);
    EXPECT_LT(object("Pages").transform().local_position().x, page.x - 100.f) << "the next page came";
    for (int i = 0; i < 8 && focused() != kMenuButton; ++i)
        go(i % 2 == 0 ? Act::Up : Act::Left);
    ASSERT_EQ(focused(), kMenuButton);
    go(Act::Press);
    wait(2.0);
    EXPECT_EQ(scene_index(), kMainMenuScene);
}

class FocusRing : public PointerlessScenes {
  protected:
    FocusRing() : PointerlessScenes(true) {}
};

// The ring is drawn around the focused button once keys are used, and goes at a click. The frame
// with the ring is written as a PNG (to $SK_MENU_FOCUS_PNG when set, which is how the picture in
// docs/ is made).
TEST_F(FocusRing, DrawnAroundTheFocusedButtonUntilAPointerPresses) {
    load(kMainMenuScene);
    settle();
    const ui::CanvasRect shop = in<ui::Widget>(kShopButton).rect();
    const glm::ivec2 beside{static_cast<int>(shop.min.x) - 4, static_cast<int>(shop.center().y)};
    auto at = [&] {
        SurfacePtr frame = draw({1920, 1080});
        return test::read_pixel(frame.get(), beside.x, beside.y);
    };
    const test::Rgba before = at();
    EXPECT_FALSE(test::near(before, 255, 235, 102, 40)) << "no ring before a key";
    act(Device::Keyboard, Act::Down);
    act(Device::Keyboard, Act::Down);
    ASSERT_EQ(focused(), kShopButton);
    EXPECT_TRUE(test::near(at(), 255, 235, 102, 40)) << "the ring beside SHOP";
    const char* out = std::getenv("SK_MENU_FOCUS_PNG");
    ASSERT_TRUE(
        write_png(draw({1920, 1080}).get(), out ? std::filesystem::path(out) : temp.file("focus.png")));
    tap_finger({1500.f, 200.f}); // a tap on the backdrop
    EXPECT_FALSE(test::near(at(), 255, 235, 102, 40)) << "gone at a tap";
}

INSTANTIATE_TEST_SUITE_P(Devices, WithoutAPointer, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const ::testing::TestParamInfo<Device>& i) {
                             return std::string(device_name(i.param));
                         });

} // namespace
} // namespace sk::game::menus_test
