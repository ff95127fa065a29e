// Short vibrations reach every open game controller's rumble motors through SDL (a virtual
// controller with a rumble handler stands in for a real one) and are counted with or without one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/platform/rumble.h"
#include "tests/support/rumble_motors.h"

namespace sk {
namespace {

using test_support::Motors;

class RumbleTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override {
        for (SDL_GameController* c : open_)
            SDL_GameControllerClose(c);
        // Device indices close up behind a detached one: the last first.
        for (auto it = attached_.rbegin(); it != attached_.rend(); ++it)
            SDL_JoystickDetachVirtual(*it);
        SDL_Quit();
    }
    /// A virtual game controller, opened as the input devices open one that connects.
    void attach(Motors* motors) {
        const int index = test_support::attach_rumble_pad(motors);
        ASSERT_GE(index, 0) << SDL_GetError();
        attached_.push_back(index);
        SDL_GameController* c = SDL_GameControllerOpen(index);
        ASSERT_NE(c, nullptr) << SDL_GetError();
        open_.push_back(c);
    }
    // Closing a controller stops its motors through the handler: they outlive the controllers.
    Motors first, second;
    std::vector<int> attached_;
    std::vector<SDL_GameController*> open_;
};

TEST_F(RumbleTest, EveryOpenControllerRumblesAtTheStrengthAsked) {
    attach(&first);
    attach(&second);
    Rumble rumble;
    EXPECT_EQ(rumble.play(0.5f, 120), 2);
    for (const Motors* m : {&first, &second}) {
        ASSERT_EQ(m->calls.size(), 1u);
        EXPECT_NEAR(m->calls[0].first, 0xFFFF / 2, 1);
        EXPECT_NEAR(m->calls[0].second, 0xFFFF / 2, 1);
    }
    EXPECT_EQ(rumble.play(3.f, 200), 2) << "strength taken into range";
    EXPECT_EQ(first.calls.back().first, 0xFFFF);
    EXPECT_EQ(rumble.requests(), 2);
    EXPECT_FLOAT_EQ(rumble.last_strength(), 1.f);
    EXPECT_EQ(rumble.last_milliseconds(), 200u);
    EXPECT_EQ(rumble.last_devices(), 2);
}

TEST_F(RumbleTest, AControllerWithoutMotorsAndANothingRequestAreCountedButReachNoOne) {
    Motors& motors = first;
    attach(nullptr); // no rumble
    attach(&motors);
    Rumble rumble;
    EXPECT_EQ(rumble.play(0.8f, 100), 1);
    EXPECT_EQ(rumble.play(0.f, 100), 0);
    EXPECT_EQ(rumble.play(0.8f, 0), 0);
    EXPECT_EQ(rumble.play(std::nanf(""), 100), 0);
    EXPECT_EQ(motors.calls.size(), 1u);
    EXPECT_EQ(rumble.requests(), 4);
}

TEST(RumbleWithoutDevices, HeadlessRunsCountEveryRequest) {
    // No SDL system running, as in a headless run.
    Rumble rumble;
    EXPECT_EQ(rumble.play(0.45f, 120), 0);
    EXPECT_EQ(rumble.play(0.85f, 240), 0);
    EXPECT_EQ(rumble.requests(), 2);
    EXPECT_FLOAT_EQ(rumble.last_strength(), 0.85f);
    EXPECT_EQ(rumble.last_milliseconds(), 240u);
    EXPECT_EQ(rumble.last_devices(), 0);
}

} // namespace
} // namespace sk
