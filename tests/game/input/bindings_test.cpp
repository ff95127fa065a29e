// The game's controls on real devices: keys and a virtual game controller through the game's
// binding table, into the names its components read.
#include "tests/support/device_harness.h"

#include "engine/input/button_binding.h"
#include "game/input/bindings.h"

namespace sk::game::input {
namespace {

// Feeds key and virtual controller events through the game's own binding table and compares what
// comes out under the names the components read. The table tests go round the same way: press, run
// a frame, compare the whole Reading, release, run another frame and expect every value back at
// rest, so no case starts with input left over from the one before.
class GameControls : public test_support::DeviceHarness {
  protected:
    // The namespace must be spelled out: a plain bindings() would find this member first and call
    // itself without end.
    InputBindings bindings() const override { return input::bindings(); }
    void SetUp() override {
        DeviceHarness::SetUp();
        // Jump is the one name watched, as it is the one went_down is asked about; a test for
        // another name has to add it here.
        probe->watch = {std::string(kJump)};
    }
    // Every value the game reads, in one line for the failure messages.
    struct Reading {
        float horizontal, fire, pick_up;
        bool jump, dash;
    };
    void expect(const Reading& r, const std::string& what) {
        EXPECT_NEAR(input->axis(kHorizontal), r.horizontal, 1e-4f) << what;
        EXPECT_NEAR(input->axis(kFire), r.fire, 1e-4f) << what;
        // Compared exactly, unlike the two axes above: pick-up is expected to be fully 0 or 1 even
        // from a half-pulled trigger.
        EXPECT_EQ(input->axis(kPickUp), r.pick_up) << what;
        EXPECT_EQ(input->button(kJump), r.jump) << what;
        EXPECT_EQ(input->button(kDash), r.dash) << what;
    }
};

TEST_F(GameControls, TheNamesAreTheOnesTheComponentsRead) {
    EXPECT_EQ(kHorizontal, "Horizontal");
    EXPECT_EQ(kJump, "Jump");
    // The fire axis is called "Vertical", yet W and Up are jump keys; the Keys cases expect them
    // to leave it at 0.
    EXPECT_EQ(kFire, "Vertical");
    EXPECT_EQ(kDash, "Dash");
    EXPECT_EQ(kPickUp, "PickUp");
}

TEST_F(GameControls, Keys) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        Reading reading;
    };
    // Opposite directions cancel: A and D together give -1 + 1 = 0. The last case holds three keys
    // to show that moving, firing and jumping don't disturb each other.
    const Case cases[] = {
        {{SDL_SCANCODE_A}, {-1.f, 0.f, 0.f, false, false}},
        {{SDL_SCANCODE_LEFT}, {-1.f, 0.f, 0.f, false, false}},
        {{SDL_SCANCODE_D}, {1.f, 0.f, 0.f, false, false}},
        {{SDL_SCANCODE_RIGHT}, {1.f, 0.f, 0.f, false, false}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0.f, 0.f, 0.f, false, false}},
        {{SDL_SCANCODE_SPACE}, {0.f, 0.f, 0.f, true, false}},
        {{SDL_SCANCODE_W}, {0.f, 0.f, 0.f, true, false}},
        {{SDL_SCANCODE_UP}, {0.f, 0.f, 0.f, true, false}},
        {{SDL_SCANCODE_J}, {0.f, 1.f, 0.f, false, false}},
        {{SDL_SCANCODE_K}, {0.f, 1.f, 0.f, false, false}},
        {{SDL_SCANCODE_E}, {0.f, 0.f, 1.f, false, false}},
        {{SDL_SCANCODE_LSHIFT}, {0.f, 0.f, 0.f, false, true}},
        {{SDL_SCANCODE_L}, {0.f, 0.f, 0.f, false, true}},
        {{SDL_SCANCODE_D, SDL_SCANCODE_K, SDL_SCANCODE_SPACE}, {1.f, 1.f, 0.f, true, false}},
    };
    for (const Case& c : cases) {
        // Only the first key labels a failure, so the A+D case reports under the same name as A
        // alone.
        const std::string what = SDL_GetScancodeName(c.keys.front());
        for (SDL_Scancode k : c.keys)
            key(k, true);
        frame();
        expect(c.reading, what);
        for (SDL_Scancode k : c.keys)
            key(k, false);
        frame();
        expect({0.f, 0.f, 0.f, false, false}, what + " released");
    }
}

TEST_F(GameControls, ATapOfJumpBetweenTwoFramesIsSeen) {
    key(SDL_SCANCODE_SPACE, true);
    // Released before any frame runs, so the key is already up when the frame comes; the press can
    // only be noticed from its event.
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_TRUE(probe->went_down(std::string(kJump)));
    frame();
    EXPECT_FALSE(input->button(kJump));
}

TEST_F(GameControls, GameController) {
    VirtualController pad(*this);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    struct Case {
        const char* what;
        int axis; // -1: none
        Sint16 axis_value;
        int button; // -1: none
        Reading reading;
    };
    // Both ends of the stick must read as a full 1 or -1 although the raw range is lopsided, while
    // 6000, about 18% of the travel, must read 0. At half travel the right trigger gives 0.5 but
    // the left gives a whole 1.
    const Case cases[] = {
        {"stick right", SDL_CONTROLLER_AXIS_LEFTX, 32767, -1, {1.f, 0.f, 0.f, false, false}},
        {"stick left", SDL_CONTROLLER_AXIS_LEFTX, -32768, -1, {-1.f, 0.f, 0.f, false, false}},
        {"stick in dead zone", SDL_CONTROLLER_AXIS_LEFTX, 6000, -1, {0.f, 0.f, 0.f, false, false}},
        {"right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, -1, {0.f, 1.f, 0.f, false, false}},
        // A virtual trigger's -32768..32767 is the controller's whole travel: 0 is half way.
        {"left trigger half way", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, -1, {0.f, 0.f, 1.f, false, false}},
        {"right trigger half way", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, -1, {0.f, 0.5f, 0.f, false, false}},
        {"A", -1, 0, SDL_CONTROLLER_BUTTON_A, {0.f, 0.f, 0.f, true, false}},
        {"B", -1, 0, SDL_CONTROLLER_BUTTON_B, {0.f, 0.f, 0.f, false, true}},
        {"X", -1, 0, SDL_CONTROLLER_BUTTON_X, {0.f, 0.f, 0.f, false, true}},
        {"Y", -1, 0, SDL_CONTROLLER_BUTTON_Y, {0.f, 0.f, 1.f, false, false}},
        {"d-pad left", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1.f, 0.f, 0.f, false, false}},
        {"d-pad right", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1.f, 0.f, 0.f, false, false}},
    };
    for (const Case& c : cases) {
        if (c.axis >= 0)
            pad.axis(c.axis, c.axis_value);
        if (c.button >= 0)
            pad.button(c.button, true);
        frame();
        expect(c.reading, c.what);
        // Writing 0 would not release a trigger: as the half-way cases show, raw 0 still reads as
        // half pulled.
        if (c.axis >= 0)
            pad.rest(c.axis);
        if (c.button >= 0)
            pad.button(c.button, false);
        frame();
        expect({0.f, 0.f, 0.f, false, false}, std::string(c.what) + " released");
    }
}

TEST_F(GameControls, EveryPressOfADashKeyIsOneDash) {
    int dashes = 0;
    runtime().scene()->create("DashBinding").add<ButtonBinding>(std::string(kDash), [&] { ++dashes; });
    key(SDL_SCANCODE_LSHIFT, true);
    frame();
    // A second frame with the key still held must not count as another dash.
    frame();
    key(SDL_SCANCODE_LSHIFT, false);
    frame();
    EXPECT_EQ(dashes, 1);
    key(SDL_SCANCODE_L, true);
    // The other dash key, pressed and released within one frame, still counts once, taking the
    // total from 1 to 2.
    key(SDL_SCANCODE_L, false);
    frame();
    EXPECT_EQ(dashes, 2);
}

} // namespace
} // namespace sk::game::input
