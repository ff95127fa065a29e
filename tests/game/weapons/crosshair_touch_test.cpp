// The crosshair under a finger in the real arena on a high-density screen, where the devices'
// window units (CSS pixels in a phone's browser) are not the drawable's pixels: it stands where the
// finger is, hides over the on-screen controls and on the death screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/object.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/on_screen_joystick.h"
#include "game/content/tags.h"
#include "game/waves/SourceHealth.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

// A 2400x1080 phone at a pixel ratio of 2.6: 923x415 window units.
constexpr glm::ivec2 kUnits{923, 415};
constexpr glm::ivec2 kPixels{2400, 1080};

test_support::ArenaSetup phone() {
    test_support::ArenaSetup s = test_support::in_window(test_support::ArenaSetup{}, kUnits, SDL_INIT_EVENTS);
    s.waves = false;
    s.prepare = [](Runtime& r) { r.service<Screen>().set_window_size(kPixels); };
    return s;
}

class CrosshairOnTouch : public ::testing::Test {
  protected:
    test_support::Arena arena{phone()};

    /// A finger at a point of the window, as a fraction of it (SDL's finger events).
    void finger(Uint32 type, glm::vec2 fraction) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 2;
        e.tfinger.fingerId = 4;
        e.tfinger.x = fraction.x;
        e.tfinger.y = fraction.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    Object& cross() { return *arena.scene().find("Crosshair"); }
    bool shown() { return cross().get<Sprite>()->enabled(); }
    /// Where the finger's point is in the world, through the drawn frame's own mapping.
    glm::vec2 world_at(glm::vec2 fraction) {
        const Camera& camera = *Camera::main(arena.scene());
        const WorldView view = camera.view();
        EXPECT_EQ(view.viewport.window, kPixels);
        return view.window_to_world(fraction * glm::vec2(kPixels));
    }
};

TEST_F(CrosshairOnTouch, StandsUnderTheFingerAndHidesOverTheControlsAndOnTheDeathScreen) {
    arena.frames(60);
    struct Case {
        glm::vec2 at; // of the window
        bool over_controls;
    };
    const Case cases[] = {{{0.6f, 0.3f}, false}, {{0.35f, 0.2f}, false}, {{0.08f, 0.9f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        finger(SDL_FINGERDOWN, c.at);
        arena.frames(1);
        const glm::vec2 want = world_at(c.at);
        EXPECT_NEAR(cross().transform().position().x, want.x, 0.02f);
        EXPECT_NEAR(cross().transform().position().y, want.y, 0.02f);
        EXPECT_EQ(shown(), !c.over_controls);
        finger(SDL_FINGERUP, c.at);
        arena.frames(1);
    }
    auto* stick = arena.scene().find_object_of_type<ui::OnScreenJoystick>();
    ASSERT_NE(stick, nullptr);

    // The run ends: the death screen shows, and a tap on it brings no crosshair.
    arena.source().ObjectHealth = 1.f;
    arena.source().GotHit(1.f);
    arena.frames(30);
    ASSERT_TRUE(arena.scene().find(kDeadScreen)->active_in_hierarchy());
    finger(SDL_FINGERDOWN, {0.5f, 0.3f});
    arena.frames(1);
    EXPECT_FALSE(shown());
}

} // namespace
} // namespace sk::game
