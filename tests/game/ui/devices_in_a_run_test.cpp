// What each device shows in a run of the real arena, through SDL's queue: the touch controls drawn
// only for touch, and the crosshair only while the mouse moves in a run.
#include "engine/platform/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls_by_device.h"
#include "engine/ui/widget_input.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/player/PlayerMovemnt.h"
#include "tests/game/ui/pointerless_scene.h"

namespace sk::game::menus_test {
namespace {

// Until a key or a gamepad is used they show (a phone's first touch must find them); a moment
// after one is, they go, and the next touch brings them back.
TEST_F(InARun, TouchControlsShowForTouchAndGoAMomentAfterAKeyOrAGamepad) {
    ASSERT_TRUE(pressable(kJumpButton));
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"a key", [this] { tap_key(SDL_SCANCODE_K, SDLK_k); }},
        {"a gamepad", [this] { tap_pad(SDL_CONTROLLER_BUTTON_Y); }},
    };
    for (const Case& c : cases) {
        c.use();
        wait(0.5);
        EXPECT_TRUE(pressable(kJumpButton)) << c.what << ": not at once";
        wait(0.7);
        EXPECT_FALSE(pressable(kJumpButton)) << c.what;
        EXPECT_FALSE(in<ui::Widget>(kJumpButton).enabled()) << c.what << ": not drawn";
        EXPECT_FALSE(in<ui::ControlsByDevice>(kControlsRoot).shown());
        // The touch that brings them back presses what it lands on.
        finger(SDL_FINGERDOWN, centre_of(kJumpButton));
        tick();
        EXPECT_TRUE(input().button(input::kJump)) << c.what << ": pressed by the touch that shows it";
        finger(SDL_FINGERUP, centre_of(kJumpButton));
        tick();
        EXPECT_TRUE(pressable(kJumpButton)) << c.what << ": back at the next touch";
        EXPECT_TRUE(pressable(kDashButton));
    }
}

TEST_F(InARun, TheCrosshairShowsOnlyWhileTheMouseMovesInARun) {
    const Sprite& mark = *object("Crosshair").get<Sprite>();
    EXPECT_FALSE(mark.enabled()) << "an unused mouse draws nothing";
    mouse_motion({700.f, 400.f});
    tick();
    EXPECT_TRUE(mark.enabled());
    EXPECT_FALSE(runtime->service<Screen>().cursor_visible()) << "the mark stands in for the pointer";
    wait(1.0);
    mouse_motion({720.f, 420.f});
    tick();
    wait(1.5);
    EXPECT_TRUE(mark.enabled()) << "within two seconds of the last move";
    wait(1.0);
    EXPECT_FALSE(mark.enabled()) << "the mouse was left alone";

    player().Dead();
    wait(1.0);
    mouse_motion({800.f, 500.f});
    tick();
    EXPECT_FALSE(mark.enabled()) << "not on the death screen";
    EXPECT_TRUE(runtime->service<Screen>().cursor_visible()) << "the system pointer works its buttons";
}

} // namespace
} // namespace sk::game::menus_test
