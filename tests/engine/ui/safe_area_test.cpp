// Widgets on a screen with insets (a notch, rounded corners): those at the top lay out in the
// safe area, a shade that asks for it fills the whole screen, and a tap lands where the widget is
// drawn.
#include "tests/engine/ui/ui_harness.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace sk::ui::testing {
namespace {

class SafeArea : public UiHarness {
  protected:
    Image* corner = nullptr;
    Image* shade = nullptr;
    Image* fill = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    void open(glm::ivec2 window, SafeInsets insets) {
        start(
            [&](Scene& s) {
                s.runtime().service<Screen>().set_safe_insets(insets);
                fill = &s.create("Fill").add<Image>(glm::vec4(0.f));
                fill->stretch();
                shade = &s.create("Shade").add<Image>(glm::vec4(0.f));
                shade->stretch();
                shade->set_fills_screen(true);
                corner = &s.create("Corner").add<Image>();
                corner->place({1.f, 1.f}, {-40.f, -40.f}, {200.f, 100.f});
                button = &s.create("Button").add<Button>();
                button->place({0.f, 0.f}, {30.f, 30.f}, {160.f, 90.f});
                button->on_click().add([this] { ++clicks; });
            },
            window);
    }
    void tap(glm::vec2 at_window) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at_window.x);
            e.button.y = static_cast<Sint32>(at_window.y);
            push(e);
        }
        frame();
        frame();
    }
};

TEST_F(SafeArea, TopWidgetsKeepInsideTheInsetsAndAShadeAskingForItFillsTheScreen) {
    struct Case {
        const char* what;
        glm::ivec2 window;
        SafeInsets insets;
    };
    const Case cases[] = {
        {"no insets", {2400, 1080}, {}},
        {"a notch each side", {2400, 1080}, {0.05f, 0.f, 0.05f, 0.f}},
        {"a notch on the left of a 16:9 screen", {1920, 1080}, {0.06f, 0.f, 0.f, 0.f}},
        {"rounded corners all round", {2340, 1080}, {0.03f, 0.02f, 0.03f, 0.04f}},
    };
    for (const Case& c : cases) {
        open(c.window, c.insets);
        const Viewport v = Viewport::fit(c.window, c.insets);
        const glm::vec2 lo = v.canvas_to_window(fill->rect().min),
                        hi = v.canvas_to_window(fill->rect().max());
        // The safe area in window pixels: the window less the insets.
        EXPECT_NEAR(lo.x, c.insets.left * c.window.x, 0.5f) << c.what;
        EXPECT_NEAR(lo.y, c.insets.top * c.window.y, 0.5f) << c.what;
        EXPECT_NEAR(hi.x, c.window.x * (1.f - c.insets.right), 0.5f) << c.what;
        EXPECT_NEAR(hi.y, c.window.y * (1.f - c.insets.bottom), 0.5f) << c.what;
        EXPECT_GE(fill->rect().size.x, Viewport::kCanvasWidth - 0.01f) << c.what;
        EXPECT_GE(fill->rect().size.y, Viewport::kCanvasHeight - 0.01f) << c.what;
        // The shade covers all of it.
        const glm::vec2 slo = v.canvas_to_window(shade->rect().min),
                        shi = v.canvas_to_window(shade->rect().max());
        EXPECT_NEAR(slo.x, 0.f, 0.5f) << c.what;
        EXPECT_NEAR(slo.y, 0.f, 0.5f) << c.what;
        EXPECT_NEAR(shi.x, c.window.x, 0.5f) << c.what;
        EXPECT_NEAR(shi.y, c.window.y, 0.5f) << c.what;
        // The corner widget sits 40 units in from the safe area's corner.
        const glm::vec2 corner_max = corner->rect().max();
        EXPECT_NEAR(corner_max.x, v.safe_max.x - 40.f, 0.01f) << c.what;
        EXPECT_NEAR(corner_max.y, v.safe_max.y - 40.f, 0.01f) << c.what;
    }
}

TEST_F(SafeArea, ATapLandsOnTheWidgetWhereItIsDrawn) {
    const SafeInsets notch{0.06f, 0.f, 0.f, 0.f};
    open({1920, 1080}, notch);
    const Viewport v = Viewport::fit({1920, 1080}, notch);
    const ui::CanvasRect r = button->rect();
    EXPECT_GT(v.canvas_to_window(r.min).x, 0.06f * 1920.f) << "right of the notch";
    tap(v.canvas_to_window(r.center()));
    EXPECT_EQ(clicks, 1);
    // Where the button would be without the notch is beside it now.
    tap(Viewport::fit({1920, 1080}).canvas_to_window({35.f, 35.f}));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace sk::ui::testing
