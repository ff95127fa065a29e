/*
 * Checks that the on-screen stick and buttons land where a layout puts them and turn touches and
 * clicks into named buttons, axes and callbacks. A test loads a scene that builds the controls,
 * queues SDL events at canvas positions, then calls frame(), which hands the queue to the event
 * sinks and runs one runtime frame. Results are therefore read only after frame(), from
 * InputState, from the widgets or from a component that samples the input inside the frame.
 * Fingers are told apart by their ids, so a touch must be moved and lifted with the id that began
 * it.
 */
#include "tests/engine/ui/ui_harness.h"

#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/on_screen_joystick.h"

#include <glm/geometric.hpp>

namespace sk::ui::testing {
namespace {

// Reads the input as components do, inside the frame (button edges end with the frame).
struct Reader final : Component {
    bool horn_down = false;
    void on_update() override { horn_down = runtime().service<InputState>().button_down("Horn"); }
};

// A layout of the test's own: the engine places and wires what it is given, nothing more.
OnScreenLayout test_layout(std::function<void()> on_boost) {
    OnScreenLayout layout;
    layout.root_name = "Pad";
    layout.stick = OnScreenStickDef{.horizontal_axis = "Steer", .vertical_axis = "Pitch"};
    // An offset runs from the anchor to the button's centre. Without an anchor the tests expect
    // the lower right corner: on a 1920x1080 canvas Horn's {-150, -150} gives the centre {1770,
    // 930}. Menu's anchor {0, 0} makes its offset the centre itself.
    layout.buttons = {
        {.name = "Horn", .label = "HORN", .offset = {-150.f, -150.f}, .diameter = 200.f, .button = "Horn"},
        {.name = "Brake",
         .label = "BRAKE",
         .offset = {-420.f, -150.f},
         .diameter = 180.f,
         .axis = "Throttle",
         .axis_value = -1.f},
        {.name = "Boost",
         .label = "BOOST",
         .offset = {-150.f, -400.f},
         .diameter = 160.f,
         .on_press = on_boost},
        {.name = "Menu",
         .label = "MENU",
         .anchor = {0.f, 0.f},
         .offset = {100.f, 80.f},
         .diameter = 120.f,
         .button = "Menu"},
    };
    return layout;
}

class OnScreen : public UiHarness {
  protected:
    void with_controls(glm::ivec2 window = {1920, 1080}) {
        start(
            [this](Scene& s) {
                // The callback captures the fixture, whose TearDown resets the runtime before the
                // fixture goes, so the counter outlives the button that calls it.
                controls = add_on_screen_controls(s, test_layout([this] { ++boosts; }));
                reader = &s.create("reader").add<Reader>();
            },
            window);
    }
    OnScreenButton& button(std::string_view name) {
        OnScreenButton* b = controls.button(name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    // In canvas units, which finger() and mouse() convert to window positions themselves.
    glm::vec2 centre_of(std::string_view name) { return button(name).rect().center(); }

    // Filled while the scene is built, and pointing into that scene: usable only once
    // with_controls() or start() has run.
    OnScreenControls controls;
    Reader* reader = nullptr;
    int boosts = 0;
};

TEST_F(OnScreen, ButtonsSitWhereTheLayoutPutsThem) {
    with_controls();
    EXPECT_EQ(controls.root->name(), "Pad");
    // Fatal on a mismatch, because the loop below indexes the buttons by position.
    ASSERT_EQ(controls.buttons.size(), 4u);
    struct Case {
        const char* name;
        const char* label;
        glm::vec2 centre;
        float diameter;
    };
    // Keep these in the order of test_layout, since each is compared with the button at the same
    // index.
    const Case cases[] = {
        {"Horn", "HORN", {1920.f - 150.f, 1080.f - 150.f}, 200.f},
        {"Brake", "BRAKE", {1920.f - 420.f, 1080.f - 150.f}, 180.f},
        {"Boost", "BOOST", {1920.f - 150.f, 1080.f - 400.f}, 160.f},
        {"Menu", "MENU", {100.f, 80.f}, 120.f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(controls.buttons[i], controls.button(c.name)) << "in the layout's order";
        OnScreenButton& b = button(c.name);
        EXPECT_EQ(b.label(), c.label);
        EXPECT_EQ(b.object().transform().parent(), controls.root) << c.name;
        EXPECT_NEAR(b.rect().center().x, c.centre.x, 1e-3f) << c.name;
        EXPECT_NEAR(b.rect().center().y, c.centre.y, 1e-3f) << c.name;
        EXPECT_EQ(b.rect().size, glm::vec2(c.diameter)) << c.name;
    }
    EXPECT_EQ(controls.button("Nothing"), nullptr);
}

TEST_F(OnScreen, AnEmptyLayoutMakesOnlyTheRoot) {
    start([this](Scene& s) { controls = add_on_screen_controls(s, OnScreenLayout{}); });
    ASSERT_NE(controls.root, nullptr);
    EXPECT_EQ(controls.stick, nullptr);
    EXPECT_TRUE(controls.buttons.empty());
    EXPECT_EQ(scene().find_object_of_type<OnScreenJoystick>(), nullptr);
    EXPECT_EQ(scene().find_object_of_type<OnScreenButton>(), nullptr);
}

TEST_F(OnScreen, AStickWithNoAxesWritesNothing) {
    OnScreenJoystick* stick = nullptr;
    // Capturing the local by reference works because start() loads the scene, and so runs this,
    // before it returns.
    start([&](Scene& s) { stick = &s.create("Stick").add<OnScreenJoystick>(); });
    const glm::vec2 down{300.f, 800.f};
    finger(SDL_FINGERDOWN, 1, down);
    finger(SDL_FINGERMOTION, 1, down + glm::vec2(stick->radius(), -stick->radius()));
    frame();
    EXPECT_TRUE(stick->held());
    // The pull of one radius on both axes is 1.41 radii long and is cut back to length 1, leaving
    // 1 / 1.41 = 0.707 on each.
    EXPECT_NEAR(stick->value().x, 0.707f, 1e-2f);
    for (const char* axis : {"Horizontal", "Vertical", "Steer"})
        EXPECT_EQ(input().axis(axis), 0.f) << axis;
}

TEST_F(OnScreen, FingerOnTheStickSetsItsAxesUntilItLetsGo) {
    with_controls();
    const float radius = controls.stick->radius();
    const glm::vec2 down{300.f, 800.f};
    struct Case {
        glm::vec2 d; // canvas units, y down
        float steer, pitch;
    };
    // In turn: a full pull gives 1, three radii still give 1, half a radius gives half, a
    // twentieth is too small to count, and a pull up the screen (negative y) is positive pitch.
    const Case cases[] = {{{radius, 0.f}, 1.f, 0.f},
                          {{radius * 3.f, 0.f}, 1.f, 0.f},
                          {{-radius * 0.5f, 0.f}, -0.5f, 0.f},
                          {{radius * 0.05f, 0.f}, 0.f, 0.f},
                          {{0.f, -radius}, 0.f, 1.f}};
    for (const Case& c : cases) {
        finger(SDL_FINGERDOWN, 21, down);
        finger(SDL_FINGERMOTION, 21, down + c.d);
        frame();
        EXPECT_NEAR(input().axis("Steer"), c.steer, 1e-4f) << c.d.x << "," << c.d.y;
        EXPECT_NEAR(input().axis("Pitch"), c.pitch, 1e-4f) << c.d.x << "," << c.d.y;
        EXPECT_TRUE(controls.stick->held());
        // Lifting here also lets the next case press afresh with the same id.
        finger(SDL_FINGERUP, 21, down + c.d);
        frame();
        EXPECT_EQ(input().axis("Steer"), 0.f);
        EXPECT_EQ(input().axis("Pitch"), 0.f);
        EXPECT_FALSE(controls.stick->held());
    }
}

TEST_F(OnScreen, StickWorksOnALetterboxedWindow) {
    with_controls({1000, 1000}); // squarer than any screen: a 1920x1600 canvas with bars above and below
    // This y exists only on the taller canvas. At 1000 / 1920 = 0.52 pixels a unit the canvas is
    // 833 pixels high, so the bars take 83 each and the touch falls at pixel 83 + 677 = 760.
    const glm::vec2 down{300.f, 1300.f}; // in the stick's area in the lower left
    finger(SDL_FINGERDOWN, 2, down);
    finger(SDL_FINGERMOTION, 2, down - glm::vec2(controls.stick->radius(), 0.f));
    frame();
    EXPECT_NEAR(input().axis("Steer"), -1.f, 1e-3f);
}

TEST_F(OnScreen, ButtonsHoldTheirNamedButtonAndAxisWithSeveralFingers) {
    with_controls();
    const glm::vec2 stick{300.f, 800.f};
    finger(SDL_FINGERDOWN, 1, stick);
    // Expected to read 0.5, so the test relies on a stick radius of 130 units.
    finger(SDL_FINGERMOTION, 1, stick + glm::vec2(65.f, 0.f));
    finger(SDL_FINGERDOWN, 2, centre_of("Brake"));
    finger(SDL_FINGERDOWN, 3, centre_of("Horn"));
    frame();
    EXPECT_NEAR(input().axis("Steer"), 0.5f, 1e-3f);
    EXPECT_EQ(input().axis("Throttle"), -1.f) << "the layout's value, not 1";
    EXPECT_TRUE(input().button("Horn"));
    // Must be checked after this first frame: a later update would find the button held but no
    // longer newly pressed.
    EXPECT_TRUE(reader->horn_down);

    // Lifting one finger must leave what the other two hold unchanged.
    finger(SDL_FINGERUP, 3, centre_of("Horn"));
    frame();
    EXPECT_FALSE(input().button("Horn"));
    EXPECT_NEAR(input().axis("Steer"), 0.5f, 1e-3f);
    EXPECT_EQ(input().axis("Throttle"), -1.f);

    // A finger that slides off a button keeps holding it until it lifts.
    finger(SDL_FINGERMOTION, 2, {1000.f, 300.f});
    finger(SDL_FINGERDOWN, 4, centre_of("Menu"));
    frame();
    EXPECT_EQ(input().axis("Throttle"), -1.f);
    EXPECT_TRUE(input().button("Menu"));
    finger(SDL_FINGERUP, 2, {1000.f, 300.f});
    finger(SDL_FINGERUP, 4, centre_of("Menu"));
    finger(SDL_FINGERUP, 1, stick);
    frame();
    EXPECT_EQ(input().axis("Throttle"), 0.f);
    EXPECT_FALSE(input().button("Menu"));
    EXPECT_EQ(input().axis("Steer"), 0.f);
}

TEST_F(OnScreen, AQuickTapIsSeenAndOnPressRunsOncePerPress) {
    with_controls();
    finger(SDL_FINGERDOWN, 8, centre_of("Horn"));
    // Both events are queued before any frame runs, so the press must still show for one frame
    // although the finger is already up.
    finger(SDL_FINGERUP, 8, centre_of("Horn"));
    frame();
    EXPECT_TRUE(reader->horn_down);
    frame();
    EXPECT_FALSE(input().button("Horn"));

    for (int i = 0; i < 2; ++i) {
        mouse(SDL_MOUSEBUTTONDOWN, centre_of("Boost"));
        mouse(SDL_MOUSEBUTTONUP, centre_of("Boost"));
        frame();
    }
    EXPECT_EQ(boosts, 2);
}

TEST_F(OnScreen, HidingTheControlsReleasesWhatTheyHold) {
    with_controls();
    finger(SDL_FINGERDOWN, 1, centre_of("Brake"));
    frame();
    EXPECT_EQ(input().axis("Throttle"), -1.f);
    // No finger-up has been sent, so the axis can return to zero only because the controls were
    // hidden.
    controls.root->set_active(false);
    frame();
    frame();
    EXPECT_EQ(input().axis("Throttle"), 0.f);
    // The late lift of a finger whose hold has already ended must change nothing.
    finger(SDL_FINGERUP, 1, centre_of("Brake"));
    frame();
    EXPECT_EQ(input().axis("Throttle"), 0.f);
}

TEST_F(OnScreen, WithoutInputDevicesFingersGoUnseen) {
    // Built by hand because start() would install the input devices. The window size stays at the
    // fixture's 1920x1080, which the event helpers use for their conversion.
    runtime_ = std::make_unique<Runtime>();
    runtime_->register_scene(0, "ui", [this](Scene& s) {
        controls = add_on_screen_controls(s, test_layout([this] { ++boosts; }));
    });
    install_ui(*runtime_);
    runtime_->load_scene(0);
    // As in start(), one frame runs before the buttons' positions are read.
    runtime_->frame(1.0 / 60.0);
    finger(SDL_FINGERDOWN, 1, centre_of("Horn"));
    mouse(SDL_MOUSEBUTTONDOWN, centre_of("Boost"));
    frame();
    EXPECT_EQ(runtime_->find_service<InputDevices>(), nullptr) << "the UI makes no devices of its own";
    EXPECT_FALSE(button("Horn").held());
    EXPECT_FALSE(input().button("Horn"));
    EXPECT_EQ(boosts, 0);
}

} // namespace
} // namespace sk::ui::testing
