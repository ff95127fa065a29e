#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/input/button_binding.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/input/pointer_sample.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"

namespace sk {
namespace {

// Records what components see of the touches during a frame (edges and ended touches are gone
// once the frame is over).
struct Probe final : Component {
    std::vector<Touch> touches;
    bool jump_down = false;
    void on_update() override {
        const InputState& in = runtime().service<InputState>();
        touches = in.touches();
        jump_down = in.button_down("Jump");
    }
};

// Real SDL event queue and joystick subsystem (dummy drivers), a runtime with its devices, and
// the window loop's job: poll every queued event into the event sinks, then run a frame.
class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        owned = std::make_unique<Runtime>();
        owned->register_scene(0, "t", [this](Scene& s) { probe = &s.create("probe").add<Probe>(); });
        owned->load_scene(0);
        devices = &input_devices(runtime());
        devices->set_window_size({800.f, 600.f});
        input = &runtime().service<InputState>();
    }
    void TearDown() override {
        owned.reset();  // closes the controllers while SDL still runs
        SDL_Quit();
    }
    Runtime& runtime() { return *owned; }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void mouse_button(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouse_motion(int x, int y, bool held, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            runtime().service<EventSinks>().dispatch(e);
        runtime().frame(1.0 / 60.0);
    }

    std::unique_ptr<Runtime> owned;
    InputDevices* devices = nullptr;
    InputState* input = nullptr;
    Probe* probe = nullptr;
    const std::vector<Touch>& touches() const { return probe->touches; }
};

TEST_F(Devices, KeysDriveAxesAndButtons) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        float horizontal, vertical, pick_up;
        bool jump, dash;
    };
    const Case cases[] = {
        {{SDL_SCANCODE_A}, -1.f, 0.f, 0.f, false, false},
        {{SDL_SCANCODE_LEFT}, -1.f, 0.f, 0.f, false, false},
        {{SDL_SCANCODE_D}, 1.f, 0.f, 0.f, false, false},
        {{SDL_SCANCODE_RIGHT}, 1.f, 0.f, 0.f, false, false},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0.f, 0.f, 0.f, false, false},
        {{SDL_SCANCODE_SPACE}, 0.f, 0.f, 0.f, true, false},
        {{SDL_SCANCODE_W}, 0.f, 0.f, 0.f, true, false},
        {{SDL_SCANCODE_UP}, 0.f, 0.f, 0.f, true, false},
        {{SDL_SCANCODE_J}, 0.f, 1.f, 0.f, false, false},
        {{SDL_SCANCODE_K}, 0.f, 1.f, 0.f, false, false},
        {{SDL_SCANCODE_E}, 0.f, 0.f, 1.f, false, false},
        {{SDL_SCANCODE_LSHIFT}, 0.f, 0.f, 0.f, false, true},
        {{SDL_SCANCODE_L}, 0.f, 0.f, 0.f, false, true},
        {{SDL_SCANCODE_D, SDL_SCANCODE_K, SDL_SCANCODE_SPACE}, 1.f, 1.f, 0.f, true, false},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode k : c.keys)
            key(k, true);
        frame();
        const std::string what = SDL_GetScancodeName(c.keys.front());
        EXPECT_EQ(input->axis("Horizontal"), c.horizontal) << what;
        EXPECT_EQ(input->axis("Vertical"), c.vertical) << what;
        EXPECT_EQ(input->axis("PickUp"), c.pick_up) << what;
        EXPECT_EQ(input->button("Jump"), c.jump) << what;
        EXPECT_EQ(input->button("Dash"), c.dash) << what;
        for (SDL_Scancode k : c.keys)
            key(k, false);
        frame();
        EXPECT_EQ(input->axis("Horizontal"), 0.f) << what;
        EXPECT_EQ(input->axis("Vertical"), 0.f) << what;
        EXPECT_FALSE(input->button("Jump")) << what;
        EXPECT_FALSE(input->button("Dash")) << what;
    }
}

TEST_F(Devices, ATapBetweenTwoFramesIsHeldForOneFrame) {
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_TRUE(probe->jump_down);
    EXPECT_TRUE(input->button("Jump"));
    frame();
    EXPECT_FALSE(probe->jump_down);
    EXPECT_FALSE(input->button("Jump"));
}

TEST_F(Devices, FingersBecomeTouchesWithPhasesInBottomLeftPixels) {
    finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, 11);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Began);
    EXPECT_EQ(touches().at(0).position, glm::vec2(200.f, 150.f));

    finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 11, 0.5f, 0.25f);
    frame();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Moved);
    EXPECT_EQ(touches().at(0).position, glm::vec2(400.f, 450.f));
    EXPECT_EQ(touches().at(1).finger_id, 12);
    EXPECT_EQ(touches().at(1).phase, TouchPhase::Began);

    frame();
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(touches().at(1).phase, TouchPhase::Stationary);

    finger(SDL_FINGERUP, 11, 0.5f, 0.25f);
    frame();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, 12);
}

TEST_F(Devices, AFingerThatComesAndGoesBetweenFramesBeginsThenEnds) {
    finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 3, 0.9f, 0.1f);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Ended);
    EXPECT_EQ(touches().at(0).position, glm::vec2(720.f, 540.f));
    frame();
    EXPECT_EQ(touches().size(), 0u);
}

TEST_F(Devices, MouseIsOneFingerAndSyntheticDuplicatesAreDropped) {
    // A mouse press as SDL delivers it when it also synthesises touches from the mouse.
    mouse_button(true, 100, 500);
    finger(SDL_FINGERDOWN, 0, 0.125f, 0.8333f, SDL_MOUSE_TOUCHID);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, kMouseFingerId);
    EXPECT_EQ(touches().at(0).position, glm::vec2(100.f, 100.f));
    EXPECT_TRUE(input->pointer_held());
    EXPECT_EQ(input->pointer_position(), glm::vec2(100.f, 100.f));

    mouse_motion(300, 200, true);
    frame();
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Moved);
    EXPECT_EQ(touches().at(0).position, glm::vec2(300.f, 400.f));
    mouse_button(false, 300, 200);
    frame();
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input->pointer_held());
    frame();
    EXPECT_EQ(touches().size(), 0u);

    // A real touch with the mouse events SDL synthesises from it.
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    mouse_button(true, 400, 300, SDL_TOUCH_MOUSEID);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, 5);
    EXPECT_TRUE(input->pointer_held());

    // Hovering moves the pointer but is no touch.
    finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    mouse_motion(10, 590, false);
    frame();
    frame();
    EXPECT_EQ(touches().size(), 0u);
    EXPECT_FALSE(input->pointer_held());
    EXPECT_EQ(input->pointer_position(), glm::vec2(10.f, 10.f));
}

TEST_F(Devices, SourcesCombineByLargestMagnitude) {
    struct Case {
        float keyboard;  // -1, 0 or 1 via A / D
        float feed;
        float expected;
    };
    const Case cases[] = {{1.f, -0.5f, 1.f}, {0.f, -0.5f, -0.5f}, {-1.f, 0.9f, -1.f}, {0.f, 0.f, 0.f}};
    for (const Case& c : cases) {
        if (c.keyboard != 0.f)
            key(c.keyboard < 0.f ? SDL_SCANCODE_A : SDL_SCANCODE_D, true);
        devices->feed_axis("stick", "Horizontal", c.feed);
        frame();
        EXPECT_EQ(input->axis("Horizontal"), c.expected) << c.keyboard << " " << c.feed;
        if (c.keyboard != 0.f)
            key(c.keyboard < 0.f ? SDL_SCANCODE_A : SDL_SCANCODE_D, false);
        devices->release_source("stick");
        frame();
        EXPECT_EQ(input->axis("Horizontal"), 0.f);
    }
    devices->feed_button("pad", "Jump", true);
    key(SDL_SCANCODE_SPACE, true);
    frame();
    devices->feed_button("pad", "Jump", false);
    frame();
    EXPECT_TRUE(input->button("Jump"));  // the key still holds it
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_FALSE(input->button("Jump"));
}

TEST_F(Devices, IdleDevicesLeaveValuesWrittenByOthers) {
    input->set_axis("Horizontal", 0.7f);
    input->set_button("Jump", true);
    frame();
    frame();
    EXPECT_FLOAT_EQ(input->axis("Horizontal"), 0.7f);
    EXPECT_TRUE(input->button("Jump"));
}

TEST_F(Devices, LosingFocusLetsGoOfEverything) {
    key(SDL_SCANCODE_D, true);
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(input->axis("Horizontal"), 1.f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    frame();
    EXPECT_EQ(input->axis("Horizontal"), 0.f);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Ended);
}

TEST_F(Devices, WindowResizeChangesThePixelScale) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1000;
    e.window.data2 = 500;
    push(e);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.2f);
    frame();
    EXPECT_EQ(devices->window_size(), glm::vec2(1000.f, 500.f));
    EXPECT_EQ(touches().at(0).position, glm::vec2(500.f, 400.f));
}

TEST_F(Devices, VirtualGameControllerDrivesTheAxesAndButtons) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();  // the device-added event opens it
    ASSERT_EQ(devices->controller_count(), 1u);
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);

    struct Case {
        const char* what;
        int axis;    // -1: none
        Sint16 axis_value;
        int button;  // -1: none
        float horizontal, vertical, pick_up;
        bool jump, dash;
    };
    const Case cases[] = {
        {"stick right", SDL_CONTROLLER_AXIS_LEFTX, 32767, -1, 1.f, 0.f, 0.f, false, false},
        {"stick left", SDL_CONTROLLER_AXIS_LEFTX, -32768, -1, -1.f, 0.f, 0.f, false, false},
        {"stick in dead zone", SDL_CONTROLLER_AXIS_LEFTX, 6000, -1, 0.f, 0.f, 0.f, false, false},
        {"right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, -1, 0.f, 1.f, 0.f, false, false},
        {"left trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, -1, 0.f, 0.f, 1.f, false, false},
        {"A", -1, 0, SDL_CONTROLLER_BUTTON_A, 0.f, 0.f, 0.f, true, false},
        {"B", -1, 0, SDL_CONTROLLER_BUTTON_B, 0.f, 0.f, 0.f, false, true},
        {"X", -1, 0, SDL_CONTROLLER_BUTTON_X, 0.f, 0.f, 0.f, false, true},
        {"Y", -1, 0, SDL_CONTROLLER_BUTTON_Y, 0.f, 0.f, 1.f, false, false},
        {"d-pad left", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1.f, 0.f, 0.f, false, false},
    };
    for (const Case& c : cases) {
        if (c.axis >= 0)
            SDL_JoystickSetVirtualAxis(joy, c.axis, c.axis_value);
        if (c.button >= 0)
            SDL_JoystickSetVirtualButton(joy, c.button, SDL_PRESSED);
        SDL_GameControllerUpdate();
        frame();
        EXPECT_FLOAT_EQ(input->axis("Horizontal"), c.horizontal) << c.what;
        EXPECT_FLOAT_EQ(input->axis("Vertical"), c.vertical) << c.what;
        EXPECT_FLOAT_EQ(input->axis("PickUp"), c.pick_up) << c.what;
        EXPECT_EQ(input->button("Jump"), c.jump) << c.what;
        EXPECT_EQ(input->button("Dash"), c.dash) << c.what;
        if (c.axis >= 0)
            SDL_JoystickSetVirtualAxis(joy, c.axis, c.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : -32768);
        if (c.button >= 0)
            SDL_JoystickSetVirtualButton(joy, c.button, SDL_RELEASED);
        SDL_GameControllerUpdate();
        frame();
        EXPECT_FLOAT_EQ(input->axis("Horizontal"), 0.f) << c.what;
        EXPECT_FALSE(input->button("Jump")) << c.what;
    }
    // Half way past the dead zone reads half.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(32767 * 0.625f));
    SDL_GameControllerUpdate();
    frame();
    EXPECT_NEAR(input->axis("Horizontal"), 0.5f, 1e-3f);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    frame();
    EXPECT_EQ(devices->controller_count(), 0u);
}

TEST_F(Devices, ButtonBindingCallsOncePerPress) {
    int dashes = 0;
    runtime().scene()->create("binder").add<ButtonBinding>("Dash", [&] { ++dashes; });
    key(SDL_SCANCODE_LSHIFT, true);
    frame();
    frame();
    key(SDL_SCANCODE_LSHIFT, false);
    frame();
    EXPECT_EQ(dashes, 1);
    key(SDL_SCANCODE_L, true);
    key(SDL_SCANCODE_L, false);
    frame();
    EXPECT_EQ(dashes, 2);
}

TEST(PointerSample, PrimaryMouseButtonOnly) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(pointer_sample(e, {100.f, 100.f}));
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 3;
    e.button.y = 4;
    auto s = pointer_sample(e, {100.f, 100.f});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->action, PointerAction::Down);
    EXPECT_EQ(s->position, glm::vec2(3.f, 4.f));
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(pointer_sample(e, {100.f, 100.f}));
}

} // namespace
} // namespace sk

namespace sk {
namespace {

TEST(Pointer, VisibilityGoesThroughTheScreen) {
    Runtime runtime;
    set_pointer_visible(runtime, false);
    EXPECT_FALSE(runtime.service<Screen>().cursor_visible());
    set_pointer_visible(runtime, true);
    EXPECT_TRUE(runtime.service<Screen>().cursor_visible());
}

} // namespace
} // namespace sk
