#include "tests/engine/ui/ui_harness.h"

#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/on_screen_joystick.h"

#include <glm/geometric.hpp>

namespace sk::ui::testing {
namespace {

// Reads the input as components do, inside the frame (button edges end with the frame).
struct Reader final : Component {
    bool jump_down = false;
    void on_update() override { jump_down = runtime().service<InputState>().button_down("Jump"); }
};

class OnScreen : public UiHarness {
protected:
    void with_controls(glm::ivec2 window = {1920, 1080}) {
        start(
            [this](Scene& s) {
                controls = add_on_screen_controls(s, [this] { ++dashes; });
                reader = &s.create("reader").add<Reader>();
            },
            window);
    }
    glm::vec2 centre_of(const Widget& w) const { return w.rect().center(); }

    OnScreenControls controls;
    Reader* reader = nullptr;
    int dashes = 0;
};

TEST_F(OnScreen, StandardSetSitsInTheLowerCorners) {
    with_controls();
    const CanvasRect stick = controls.stick->rect();
    EXPECT_EQ(stick.min.x, 0.f);
    EXPECT_EQ(stick.max().y, 1080.f);
    for (const OnScreenButton* b : {controls.jump, controls.fire, controls.dash, controls.pick_up}) {
        const CanvasRect r = b->rect();
        EXPECT_GT(r.min.x, 1920.f / 2.f) << b->label();
        EXPECT_GT(r.min.y, 1080.f / 2.f) << b->label();
        EXPECT_LE(r.max().x, 1920.f) << b->label();
        EXPECT_LE(r.max().y, 1080.f) << b->label();
        EXPECT_GE(r.size.x, 140.f) << "thumb sized: " << b->label();
        for (const OnScreenButton* other : {controls.jump, controls.fire, controls.dash, controls.pick_up}) {
            if (other == b)
                continue;
            EXPECT_GT(glm::distance(r.center(), other->rect().center()), (r.size.x + other->rect().size.x) * 0.5f)
                << b->label() << " overlaps " << other->label();
        }
    }
}

TEST_F(OnScreen, FingerOnTheStickSetsHorizontalUntilItLetsGo) {
    with_controls();
    const float radius = controls.stick->radius();
    const glm::vec2 down{300.f, 800.f};
    struct Case {
        float dx;
        float horizontal;
    };
    const Case cases[] = {{radius, 1.f}, {radius * 3.f, 1.f}, {-radius * 0.5f, -0.5f}, {radius * 0.05f, 0.f}};
    for (const Case& c : cases) {
        finger(SDL_FINGERDOWN, 21, down);
        finger(SDL_FINGERMOTION, 21, down + glm::vec2(c.dx, 0.f));
        frame();
        EXPECT_NEAR(input().axis("Horizontal"), c.horizontal, 1e-4f) << c.dx;
        EXPECT_TRUE(controls.stick->held());
        finger(SDL_FINGERUP, 21, down + glm::vec2(c.dx, 0.f));
        frame();
        EXPECT_EQ(input().axis("Horizontal"), 0.f);
        EXPECT_FALSE(controls.stick->held());
    }
}

TEST_F(OnScreen, StickWorksOnALetterboxedWindow) {
    with_controls({1000, 1000});  // canvas 1000x562.5, bars above and below
    const glm::vec2 down{300.f, 800.f};
    finger(SDL_FINGERDOWN, 2, down);
    finger(SDL_FINGERMOTION, 2, down - glm::vec2(controls.stick->radius(), 0.f));
    frame();
    EXPECT_NEAR(input().axis("Horizontal"), -1.f, 1e-3f);
}

TEST_F(OnScreen, SeveralFingersAtOnce) {
    with_controls();
    const glm::vec2 stick{300.f, 800.f};
    finger(SDL_FINGERDOWN, 1, stick);
    finger(SDL_FINGERMOTION, 1, stick + glm::vec2(65.f, 0.f));
    finger(SDL_FINGERDOWN, 2, centre_of(*controls.fire));
    finger(SDL_FINGERDOWN, 3, centre_of(*controls.jump));
    frame();
    EXPECT_NEAR(input().axis("Horizontal"), 0.5f, 1e-3f);
    EXPECT_EQ(input().axis("Vertical"), 1.f);
    EXPECT_TRUE(input().button("Jump"));
    EXPECT_TRUE(reader->jump_down);

    finger(SDL_FINGERUP, 3, centre_of(*controls.jump));
    frame();
    EXPECT_FALSE(input().button("Jump"));
    EXPECT_NEAR(input().axis("Horizontal"), 0.5f, 1e-3f);
    EXPECT_EQ(input().axis("Vertical"), 1.f);

    // A finger that slides off the fire button keeps firing until it lifts.
    finger(SDL_FINGERMOTION, 2, {1000.f, 300.f});
    finger(SDL_FINGERDOWN, 4, centre_of(*controls.pick_up));
    frame();
    EXPECT_EQ(input().axis("Vertical"), 1.f);
    EXPECT_EQ(input().axis("PickUp"), 1.f);
    finger(SDL_FINGERUP, 2, {1000.f, 300.f});
    finger(SDL_FINGERUP, 4, centre_of(*controls.pick_up));
    finger(SDL_FINGERUP, 1, stick);
    frame();
    EXPECT_EQ(input().axis("Vertical"), 0.f);
    EXPECT_EQ(input().axis("PickUp"), 0.f);
    EXPECT_EQ(input().axis("Horizontal"), 0.f);
}

TEST_F(OnScreen, QuickJumpTapIsSeenAndDashCallsOncePerPress) {
    with_controls();
    finger(SDL_FINGERDOWN, 8, centre_of(*controls.jump));
    finger(SDL_FINGERUP, 8, centre_of(*controls.jump));
    frame();
    EXPECT_TRUE(reader->jump_down);
    frame();
    EXPECT_FALSE(input().button("Jump"));

    // A double tap on dash: two presses, two calls (the player counts them).
    for (int i = 0; i < 2; ++i) {
        mouse(SDL_MOUSEBUTTONDOWN, centre_of(*controls.dash));
        mouse(SDL_MOUSEBUTTONUP, centre_of(*controls.dash));
        frame();
    }
    EXPECT_EQ(dashes, 2);
}

TEST_F(OnScreen, HidingTheControlsReleasesWhatTheyHold) {
    with_controls();
    finger(SDL_FINGERDOWN, 1, centre_of(*controls.fire));
    frame();
    EXPECT_EQ(input().axis("Vertical"), 1.f);
    controls.root->set_active(false);
    frame();
    frame();
    EXPECT_EQ(input().axis("Vertical"), 0.f);
    finger(SDL_FINGERUP, 1, centre_of(*controls.fire));
    frame();
    EXPECT_EQ(input().axis("Vertical"), 0.f);
}

} // namespace
} // namespace sk::ui::testing
