/*
 * Pushes SDL events at the input devices and checks what game code then reads: named axes and
 * buttons, touches, the pointer and the last device used. Most tests share a fixture that installs
 * a small binding table. They queue key, finger or mouse events or drive a virtual controller,
 * call frame(), and compare input, touches() and probe with the expected values. Events queued
 * before one frame() are seen by that frame together, so where the calls to frame() stand is part
 * of each test. Two tests need no devices: they call pointer_sample directly and follow the
 * cursor's visibility to the Screen service.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/input/button_binding.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/input/pointer_sample.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "tests/support/device_harness.h"

namespace sk {
namespace {

// A table of the test's own: the devices know no names but those they are given.
InputBindings test_bindings() {
    InputBindings b;
    // The two triggers are bound in different ways on purpose. The right one is analog for
    // Throttle, so half travel reads 0.5; the left one counts as a press for Grab, so the same
    // half travel reads 1.
    b.axes = {
        {.axis = "Steer",
         .negative = {key(SDL_SCANCODE_A), key(SDL_SCANCODE_LEFT),
                      controller_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         .positive = {key(SDL_SCANCODE_D), controller_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         .analog = {SDL_CONTROLLER_AXIS_LEFTX}},
        {.axis = "Throttle", .positive = {key(SDL_SCANCODE_T)}, .analog = {SDL_CONTROLLER_AXIS_TRIGGERRIGHT}},
        {.axis = "Grab",
         .positive = {key(SDL_SCANCODE_G), controller_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT)}},
    };
    // Horn has two keys and a controller button, so a test can let one source go while another
    // still holds it.
    b.buttons = {
        {.button = "Horn",
         .held_by = {key(SDL_SCANCODE_SPACE), key(SDL_SCANCODE_H),
                     controller_button(SDL_CONTROLLER_BUTTON_A)}},
    };
    return b;
}

class Devices : public test_support::DeviceHarness {
  protected:
    InputBindings bindings() const override { return test_bindings(); }
    // Horn is the one button the tests ask probe->went_down about, so it is the one put on the
    // probe's watch list.
    void SetUp() override {
        DeviceHarness::SetUp();
        probe->watch = {"Horn"};
    }
};

TEST_F(Devices, TheTableNamesWhatKeysDrive) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        float steer, throttle, grab;
        bool horn;
    };
    // A and D together give 0: within the keyboard the two ends of an axis cancel, -1 + 1. Between
    // different sources the rule is another one, see SourcesCombineByLargestMagnitude.
    const Case cases[] = {
        {{SDL_SCANCODE_A}, -1.f, 0.f, 0.f, false},
        {{SDL_SCANCODE_LEFT}, -1.f, 0.f, 0.f, false},
        {{SDL_SCANCODE_D}, 1.f, 0.f, 0.f, false},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0.f, 0.f, 0.f, false},
        {{SDL_SCANCODE_T}, 0.f, 1.f, 0.f, false},
        {{SDL_SCANCODE_G}, 0.f, 0.f, 1.f, false},
        {{SDL_SCANCODE_SPACE}, 0.f, 0.f, 0.f, true},
        {{SDL_SCANCODE_H}, 0.f, 0.f, 0.f, true},
        {{SDL_SCANCODE_D, SDL_SCANCODE_T, SDL_SCANCODE_H}, 1.f, 1.f, 0.f, true},
        {{SDL_SCANCODE_J}, 0.f, 0.f, 0.f, false}, // not in the table
    };
    for (const Case& c : cases) {
        for (SDL_Scancode k : c.keys)
            key(k, true);
        frame();
        // The label of a failure is the first key of the case, so each case needs at least one
        // key; front() on an empty list would be undefined.
        const std::string what = SDL_GetScancodeName(c.keys.front());
        EXPECT_EQ(input->axis("Steer"), c.steer) << what;
        EXPECT_EQ(input->axis("Throttle"), c.throttle) << what;
        EXPECT_EQ(input->axis("Grab"), c.grab) << what;
        EXPECT_EQ(input->button("Horn"), c.horn) << what;
        // The cases share one set of devices. Without this release and the frame after it, a key
        // of this case would still count in the next one.
        for (SDL_Scancode k : c.keys)
            key(k, false);
        frame();
        EXPECT_EQ(input->axis("Steer"), 0.f) << what;
        EXPECT_EQ(input->axis("Throttle"), 0.f) << what;
        EXPECT_FALSE(input->button("Horn")) << what;
    }
}

TEST_F(Devices, WithTheEmptyDefaultTableKeysAndControllersDriveNothing) {
    // A second runtime, installed without a table argument, shows what the default is. The
    // fixture's own devices already carry test_bindings() and could not show it.
    Runtime fresh;
    const InputBindings& none = install_input_devices(fresh).bindings();
    EXPECT_TRUE(none.axes.empty());
    EXPECT_TRUE(none.buttons.empty());

    // From here on the fixture's devices have no table either. The keys pressed below include some
    // that test_bindings() names and some it does not, and neither kind may drive anything.
    devices->set_bindings({});
    VirtualController pad(*this);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    for (SDL_Scancode k : {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_W,
                           SDL_SCANCODE_UP, SDL_SCANCODE_J, SDL_SCANCODE_E, SDL_SCANCODE_LSHIFT})
        key(k, true);
    finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
    frame();
    // Names that no table has declared can be read as well: they give 0 and false.
    for (const char* name : {"Steer", "Throttle", "Grab", "Horizontal", "Vertical", "PickUp"})
        EXPECT_EQ(input->axis(name), 0.f) << name;
    for (const char* name : {"Horn", "Jump", "Dash"})
        EXPECT_FALSE(input->button(name)) << name;
    // Touches and the pointer need no table.
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_TRUE(input->pointer_held());
}

TEST_F(Devices, ANewTableTakesOverAndWhatTheOldOneHeldGoesToRest) {
    key(SDL_SCANCODE_D, true);
    key(SDL_SCANCODE_SPACE, true);
    frame();
    ASSERT_EQ(input->axis("Steer"), 1.f);
    ASSERT_TRUE(input->button("Horn"));

    InputBindings other;
    // The sk:: is needed: inside the fixture a plain key finds the member that presses a key,
    // which hides the function of the same name that makes a binding.
    other.axes = {{.axis = "Lean", .positive = {sk::key(SDL_SCANCODE_D)}}};
    // Both keys are still down and no new key event follows. D must therefore show up as Lean from
    // the state the devices kept, while Horn, which the new table lacks, must drop to false
    // instead of keeping its last value.
    devices->set_bindings(other);
    frame();
    EXPECT_EQ(input->axis("Steer"), 0.f);
    EXPECT_FALSE(input->button("Horn"));
    EXPECT_EQ(input->axis("Lean"), 1.f) << "the key still held, under its new name";
    key(SDL_SCANCODE_D, false);
    frame();
    EXPECT_EQ(input->axis("Lean"), 0.f);
}

TEST_F(Devices, InstallingAgainHandsTheTableToTheSameDevices) {
    InputBindings other;
    other.buttons = {{.button = "Bell", .held_by = {sk::key(SDL_SCANCODE_B)}}};
    // The addresses are compared to show that the second call made no second set of devices; it
    // replaced the table of those the runtime already had.
    EXPECT_EQ(&install_input_devices(runtime(), other), devices);
    key(SDL_SCANCODE_B, true);
    frame();
    EXPECT_TRUE(input->button("Bell"));
    key(SDL_SCANCODE_B, false);
    frame();
    EXPECT_FALSE(input->button("Bell"));
}

// Both events are in the queue before the frame. Reading just the key's final state would miss the
// tap, so the press has to be remembered for one frame and dropped in the next.
TEST_F(Devices, ATapBetweenTwoFramesIsHeldForOneFrame) {
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_TRUE(probe->went_down("Horn"));
    EXPECT_TRUE(input->button("Horn"));
    frame();
    EXPECT_FALSE(probe->went_down("Horn"));
    EXPECT_FALSE(input->button("Horn"));
}

TEST_F(Devices, FingersBecomeTouchesWithPhasesInBottomLeftPixels) {
    // SDL gives fingers as fractions of the window with y downwards. The expected values fit a
    // window of 800 x 600: x = 0.25 * 800 = 200, and y = (1 - 0.75) * 600 = 150 once it is turned
    // to count from the bottom.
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

    // A frame without finger events turns Began and Moved alike into Stationary.
    frame();
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(touches().at(1).phase, TouchPhase::Stationary);

    finger(SDL_FINGERUP, 11, 0.5f, 0.25f);
    frame();
    // A lifted finger stays in the list for one frame as Ended, so readers can see it go. In the
    // next frame it is dropped and finger 12 moves up to index 0.
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, 12);
}

// The touch is spread over two frames, because one touch carries one phase per frame. The end
// waits for the second frame and brings the place of the lift: 0.9 * 800 = 720 and (1 - 0.1) * 600
// = 540.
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
    // This is the same press a second time: 0.125 * 800 = 100 and 0.8333 * 600 is about 500. Its
    // touch id marks it as made from the mouse, so counting it would give two touches for one
    // press.
    finger(SDL_FINGERDOWN, 0, 0.125f, 0.8333f, SDL_MOUSE_TOUCHID);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, kMouseFingerId);
    EXPECT_EQ(touches().at(0).position, glm::vec2(100.f, 100.f));
    EXPECT_TRUE(input->pointer_held());
    EXPECT_EQ(input->pointer_position(), glm::vec2(100.f, 100.f));

    // Mouse events come in pixels from the top, so y = 200 becomes 600 - 200 = 400.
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
    // Here the finger is the real event and the mouse press the copy, known by its mouse id. The
    // touch must keep finger id 5 and not become kMouseFingerId.
    mouse_button(true, 400, 300, SDL_TOUCH_MOUSEID);
    frame();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches().at(0).finger_id, 5);
    EXPECT_TRUE(input->pointer_held());

    // Hovering moves the pointer but is no touch.
    finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    mouse_motion(10, 590, false);
    // Two frames are needed: the first still lists finger 5 as Ended, the second has it gone.
    frame();
    frame();
    EXPECT_EQ(touches().size(), 0u);
    EXPECT_FALSE(input->pointer_held());
    EXPECT_EQ(input->pointer_position(), glm::vec2(10.f, 10.f));
}

TEST_F(Devices, SourcesCombineByLargestMagnitude) {
    struct Case {
        float keyboard; // -1, 0 or 1 via A / D
        float feed;
        float expected;
    };
    // The values are chosen so that a sum would fail: 1 and -0.5 would add up to 0.5, and -1 and
    // 0.9 to -0.1. The winner keeps its sign.
    const Case cases[] = {{1.f, -0.5f, 1.f}, {0.f, -0.5f, -0.5f}, {-1.f, 0.9f, -1.f}, {0.f, 0.f, 0.f}};
    for (const Case& c : cases) {
        if (c.keyboard != 0.f)
            key(c.keyboard < 0.f ? SDL_SCANCODE_A : SDL_SCANCODE_D, true);
        devices->feed_axis("stick", "Steer", c.feed);
        frame();
        EXPECT_EQ(input->axis("Steer"), c.expected) << c.keyboard << " " << c.feed;
        if (c.keyboard != 0.f)
            key(c.keyboard < 0.f ? SDL_SCANCODE_A : SDL_SCANCODE_D, false);
        // A fed value belongs to its named source until it changes or the source is released.
        // Without this the axis would not be back at 0 for the check below.
        devices->release_source("stick");
        frame();
        EXPECT_EQ(input->axis("Steer"), 0.f);
    }
    // For buttons it is enough that one source holds: the pad lets go while Space is down, and
    // Horn stays true.
    devices->feed_button("pad", "Horn", true);
    key(SDL_SCANCODE_SPACE, true);
    frame();
    devices->feed_button("pad", "Horn", false);
    frame();
    EXPECT_TRUE(input->button("Horn")); // the key still holds it
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_FALSE(input->button("Horn"));
}

// The devices may not write zeros each frame while they are at rest, or they would wipe what other
// code has set. Two frames are run to show that the values last.
TEST_F(Devices, IdleDevicesLeaveValuesWrittenByOthers) {
    input->set_axis("Steer", 0.7f);
    input->set_button("Horn", true);
    frame();
    frame();
    EXPECT_FLOAT_EQ(input->axis("Steer"), 0.7f);
    EXPECT_TRUE(input->button("Horn"));
}

TEST_F(Devices, LosingFocusLetsGoOfEverything) {
    key(SDL_SCANCODE_D, true);
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(input->axis("Steer"), 1.f);
    // No key-up or finger-up is sent. The window event alone has to release the key and end the
    // touch, since the real releases may go to another window.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    frame();
    EXPECT_EQ(input->axis("Steer"), 0.f);
    EXPECT_EQ(touches().at(0).phase, TouchPhase::Ended);
}

TEST_F(Devices, WindowResizeChangesThePixelScale) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1000;
    e.window.data2 = 500;
    // The resize is queued ahead of the finger, so the finger is already measured in the new size:
    // 0.5 * 1000 = 500 and (1 - 0.2) * 500 = 400.
    push(e);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.2f);
    frame();
    EXPECT_EQ(devices->window_size(), glm::vec2(1000.f, 500.f));
    EXPECT_EQ(touches().at(0).position, glm::vec2(500.f, 400.f));
}

TEST_F(Devices, GameControllersReadTheTable) {
    VirtualController pad(*this);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    ASSERT_EQ(devices->controller_count(), 1u);

    // The mark for none has to be -1, because 0 is a real value in both lists:
    // SDL_CONTROLLER_AXIS_LEFTX and SDL_CONTROLLER_BUTTON_A.
    struct Case {
        const char* what;
        int axis; // -1: none
        Sint16 axis_value;
        int button; // -1: none
        float steer, throttle, grab;
        bool horn;
    };
    const Case cases[] = {
        {"stick right", SDL_CONTROLLER_AXIS_LEFTX, 32767, -1, 1.f, 0.f, 0.f, false},
        {"stick left", SDL_CONTROLLER_AXIS_LEFTX, -32768, -1, -1.f, 0.f, 0.f, false},
        {"stick in dead zone", SDL_CONTROLLER_AXIS_LEFTX, 6000, -1, 0.f, 0.f, 0.f, false},
        // A virtual trigger's -32768..32767 is the controller's whole travel: 0 is half way.
        {"trigger, analog", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, -1, 0.f, 0.5f, 0.f, false},
        {"trigger below its threshold", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -30000, -1, 0.f, 0.f, 0.f, false},
        {"trigger as a press", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, -1, 0.f, 0.f, 1.f, false},
        {"A", -1, 0, SDL_CONTROLLER_BUTTON_A, 0.f, 0.f, 0.f, true},
        {"d-pad left", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1.f, 0.f, 0.f, false},
        {"B, not in the table", -1, 0, SDL_CONTROLLER_BUTTON_B, 0.f, 0.f, 0.f, false},
    };
    for (const Case& c : cases) {
        if (c.axis >= 0)
            pad.axis(c.axis, c.axis_value);
        if (c.button >= 0)
            pad.button(c.button, true);
        frame();
        EXPECT_NEAR(input->axis("Steer"), c.steer, 1e-4f) << c.what;
        EXPECT_NEAR(input->axis("Throttle"), c.throttle, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(input->axis("Grab"), c.grab) << c.what;
        EXPECT_EQ(input->button("Horn"), c.horn) << c.what;
        // A plain 0 would not do as the rest position: for a trigger it means half pulled.
        if (c.axis >= 0)
            pad.rest(c.axis);
        if (c.button >= 0)
            pad.button(c.button, false);
        frame();
        EXPECT_EQ(input->axis("Steer"), 0.f) << c.what;
        EXPECT_EQ(input->axis("Throttle"), 0.f) << c.what;
        EXPECT_FALSE(input->button("Horn")) << c.what;
    }
    // Half way past the dead zone reads half.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(32767 * 0.625f));
    // The stick stands at 0.625 of its way. With a dead zone of a quarter that is (0.625 - 0.25) /
    // 0.75 = 0.5, so the range past the dead zone is stretched to run from 0 to 1.
    frame();
    EXPECT_NEAR(input->axis("Steer"), 0.5f, 1e-3f);
    // A key and a stick pushing opposite ways: the larger push wins, they do not cancel.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(32767 * 0.625f));
    key(SDL_SCANCODE_A, true);
    frame();
    EXPECT_EQ(input->axis("Steer"), -1.f);
    // Once the key is up the stick's 0.5 returns without a new axis event, so each source's value
    // is kept while another one wins.
    key(SDL_SCANCODE_A, false);
    frame();
    EXPECT_NEAR(input->axis("Steer"), 0.5f, 1e-3f);

    // The stick is still pushed when the controller goes, and no event brings it back to rest.
    pad.detach();
    frame();
    EXPECT_EQ(devices->controller_count(), 0u);
    EXPECT_EQ(input->axis("Steer"), 0.f) << "a controller that goes lets go";
}

TEST_F(Devices, ButtonBindingCallsOncePerPress) {
    int horns = 0;
    runtime().scene()->create("binder").add<ButtonBinding>("Horn", [&] { ++horns; });
    key(SDL_SCANCODE_SPACE, true);
    frame();
    frame();
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_EQ(horns, 1);
    // Space was released a frame earlier, so Horn is at rest and H makes a new press. It goes down
    // and up before the frame, and even so short a tap must be counted.
    key(SDL_SCANCODE_H, true);
    key(SDL_SCANCODE_H, false);
    frame();
    EXPECT_EQ(horns, 2);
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
    // The position is passed on as the event has it, y downwards; turning it to count from the
    // bottom is not done here.
    EXPECT_EQ(s->position, glm::vec2(3.f, 4.f));
    // SDL_Event is a union, so the bytes of the left button are still in it. The type has to be
    // checked before any button field is read.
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

namespace sk {
namespace {

// What the player last used, for what shows only for one kind of device (touch controls, the
// crosshair). A resting stick's drift is nobody's doing.
TEST_F(Devices, TheLastDeviceUsedIsNoted) {
    VirtualController pad(*this);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    // Connecting a controller is not using it: after this frame the last device is still None.
    frame();
    EXPECT_EQ(input->last_device(), InputDevice::None);
    struct Case {
        const char* what;
        std::function<void()> use;
        InputDevice device;
        bool mouse_moved;
    };
    // The order matters: nothing is undone between the cases, and each starts from the device the
    // one before it left. The drifting stick expects Mouse because the click came just before. W
    // is in no binding and counts as keyboard use all the same.
    const Case cases[] = {
        {"a key", [this] { key(SDL_SCANCODE_W, true); }, InputDevice::Keyboard, false},
        {"a finger", [this] { finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f); }, InputDevice::Touch, false},
        {"the mouse moving", [this] { mouse_motion(10, 20, false); }, InputDevice::Mouse, true},
        {"a controller's button", [&pad] { pad.button(SDL_CONTROLLER_BUTTON_A, true); },
         InputDevice::Controller, false},
        {"a mouse click", [this] { mouse_button(true, 30, 40); }, InputDevice::Mouse, false},
        {"a stick drifting in its dead zone", [&pad] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 5000); },
         InputDevice::Mouse, false},
        {"a stick pushed", [&pad] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, InputDevice::Controller,
         false},
    };
    for (const Case& c : cases) {
        c.use();
        frame();
        EXPECT_EQ(input->last_device(), c.device) << c.what;
        // mouse_moved covers a single frame and motion alone: the click at another place leaves it
        // false.
        EXPECT_EQ(probe->mouse_moved, c.mouse_moved) << c.what;
    }
}

} // namespace
} // namespace sk
