// The game's touch controls: where its buttons sit, and that a finger on each drives the name the
// game's components read.
#include "game/content/tags.h"
#include "tests/engine/ui/ui_harness.h"

#include <glm/geometric.hpp>

#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "game/input/bindings.h"
#include "game/input/touch_controls.h"

namespace sk::game::input {
namespace {

// Puts the touch controls into a scene built by the UI harness, sends finger events at canvas
// positions, runs a frame and checks what came out. Stick, jump, fire and pick-up are read back
// from InputState, while the dash arrives through the callback given to add_touch_controls,
// counted in dashes. Reader asks for the jump from inside its own on_update, as a component of the
// game would. Positions are on a 1920 x 1080 canvas with y growing downwards.
struct Reader final : Component {
    bool jump_down = false;
    // Overwritten at every update, so it tells of the latest frame only; a test has to look at it
    // before running another.
    void on_update() override { jump_down = runtime().service<InputState>().button_down(kJump); }
};

class TouchControls : public ui::testing::UiHarness {
  protected:
    void SetUp() override {
        UiHarness::SetUp();
        // controls and reader are filled in while the scene is built, so neither can be used
        // before start() has run this.
        start([this](Scene& s) {
            controls = add_touch_controls(s, [this] { ++dashes; });
            reader = &s.create("reader").add<Reader>();
        });
    }
    ui::OnScreenButton& button(std::string_view name) {
        ui::OnScreenButton* b = controls.button(name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    glm::vec2 centre_of(std::string_view name) { return button(name).rect().center(); }

    ui::OnScreenControls controls;
    Reader* reader = nullptr;
    int dashes = 0;
};

TEST_F(TouchControls, StickLowerLeftAndThumbSizedButtonsLowerRight) {
    ASSERT_NE(controls.stick, nullptr);
    const ui::CanvasRect stick = controls.stick->rect();
    EXPECT_EQ(stick.min.x, 0.f);
    // With y growing downwards, a max().y of 1080 is the bottom edge.
    EXPECT_EQ(stick.max().y, 1080.f);
    ASSERT_EQ(controls.buttons.size(), 4u);
    const std::pair<std::string_view, const char*> labels[] = {
        {kJumpButton, "JUMP"}, {kFireButton, "FIRE"}, {kDashButton, "DASH"}, {kPickUpButton, "PICK UP"}};
    for (const auto& [name, label] : labels)
        EXPECT_EQ(button(name).label(), label);
    for (const ui::OnScreenButton* b : controls.buttons) {
        const ui::CanvasRect r = b->rect();
        EXPECT_GT(r.min.x, 1920.f / 2.f) << b->label();
        EXPECT_GT(r.min.y, 1080.f / 2.f) << b->label();
        EXPECT_LE(r.max().x, 1920.f) << b->label();
        EXPECT_LE(r.max().y, 1080.f) << b->label();
        EXPECT_GE(r.size.x, 140.f) << "thumb sized: " << b->label();
        for (const ui::OnScreenButton* other : controls.buttons) {
            if (other == b)
                continue;
            // Takes each button as a circle as wide as its rect: two buttons 140 wide need centres
            // more than 140 apart.
            EXPECT_GT(glm::distance(r.center(), other->rect().center()),
                      (r.size.x + other->rect().size.x) * 0.5f)
                << b->label() << " overlaps " << other->label();
        }
    }
}

TEST_F(TouchControls, EachFingerDrivesTheNameTheGameReads) {
    const glm::vec2 stick{300.f, 800.f};
    // Four fingers with ids of their own go down before the one frame below, so the controls must
    // work while held together.
    finger(SDL_FINGERDOWN, 1, stick);
    // A full radius to the left of where the finger went down is full deflection, hence the -1
    // below.
    finger(SDL_FINGERMOTION, 1, stick - glm::vec2(controls.stick->radius(), 0.f));
    finger(SDL_FINGERDOWN, 2, centre_of(kFireButton));
    finger(SDL_FINGERDOWN, 3, centre_of(kJumpButton));
    finger(SDL_FINGERDOWN, 4, centre_of(kPickUpButton));
    frame();
    EXPECT_NEAR(input().axis(kHorizontal), -1.f, 1e-3f);
    EXPECT_EQ(input().axis(kFire), 1.f);
    EXPECT_TRUE(input().button(kJump));
    EXPECT_TRUE(reader->jump_down);
    EXPECT_EQ(input().axis(kPickUp), 1.f);
    EXPECT_FALSE(input().button(kDash)) << "the dash button runs the dash, it holds no button";

    // The fingers lift at (10, 10), away from the buttons they pressed, so a release has to be
    // matched by finger id and not by position.
    for (SDL_FingerID id : {1, 2, 3, 4})
        finger(SDL_FINGERUP, id, {10.f, 10.f});
    frame();
    EXPECT_EQ(input().axis(kHorizontal), 0.f);
    EXPECT_EQ(input().axis(kFire), 0.f);
    EXPECT_FALSE(input().button(kJump));
    EXPECT_EQ(input().axis(kPickUp), 0.f);
}

TEST_F(TouchControls, EveryPressOfDashIsOneDash) {
    // A double tap: two presses, two calls (the player counts them).
    for (int i = 0; i < 2; ++i) {
        // Down and up both come before the frame, so a tap shorter than a frame must still count.
        finger(SDL_FINGERDOWN, 5, centre_of(kDashButton));
        finger(SDL_FINGERUP, 5, centre_of(kDashButton));
        frame();
    }
    EXPECT_EQ(dashes, 2);
}

} // namespace
} // namespace sk::game::input
