// The dash on each device, through SDL's queue in the real arena: one press of a dash key or of a
// gamepad's dash button dashes (a key has no tap to double), the touch control takes a double tap.
#include "game/content/tags.h"
#include "tests/game/ui/pointerless_scene.h"

namespace sk::game::menus_test {
namespace {

TEST_F(InARun, OnePressOfADashKeyOrButtonDashesTheTouchControlNeedsTwoTaps) {
    // Each dash places one burst, which stays three game seconds.
    auto bursts = [this] {
        int n = 0;
        for (const auto& o : scene().objects())
            n += o->name() == "DashParticle" && !o->marked_for_removal() ? 1 : 0;
        return n;
    };
    tap_finger(centre_of(kDashButton));
    EXPECT_EQ(bursts(), 0) << "one tap of the touch control counts, no more";
    tap_finger(centre_of(kDashButton));
    EXPECT_EQ(bursts(), 1) << "the second tap within 0.27 s dashes";
    wait(3.5);
    ASSERT_EQ(bursts(), 0);

    tap_key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    EXPECT_EQ(bursts(), 1) << "one press of a dash key dashes";
    wait(3.5);
    tap_pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(bursts(), 1) << "one press of a gamepad's dash button dashes";
}

} // namespace
} // namespace sk::game::menus_test
