// The double-tap dash: tap timing, the cool-down, and everything one dash does.
#include "engine/audio/audio_source.h"
#include "engine/render/camera_noise.h"
#include "tests/game/player/player_scene.h"

namespace sk::game {
namespace {

using testing::PlayerScene;
using testing::kStep;

class Dash : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        start();
        place(testing::kClearFloor);
        settle();
    }
    // Taps the dash control, then lets `gap` game seconds pass.
    void tap_then_wait(float gap) {
        move().SlideCounter();
        frames(static_cast<int>(gap / kStep + 0.5));
    }
    AudioSource& slide_sound() { return arena->sound("SlideSound3"); }
};

TEST_F(Dash, TwoTapsCountOnlyWithinTheWindow) {
    struct Case {
        float gap;
        int dashes;
    };
    for (Case c : {Case{0.2f, 1}, Case{0.3f, 0}}) {
        int before = dash_bursts;
        tap_then_wait(c.gap);
        tap_then_wait(2.f); // past the window and the cool-down
        EXPECT_EQ(dash_bursts - before, c.dashes) << "gap " << c.gap;
    }
}

TEST_F(Dash, ThirdQuickTapStartsANewCount) {
    tap_then_wait(0.1f);
    tap_then_wait(0.1f);
    EXPECT_EQ(dash_bursts, 1);
    tap_then_wait(1.6f); // a third tap, then nothing: no second dash
    EXPECT_EQ(dash_bursts, 1);
    tap_then_wait(0.1f); // and after the cool-down two more taps dash again
    tap_then_wait(0.1f);
    EXPECT_EQ(dash_bursts, 2);
}

TEST_F(Dash, DoubleTapDuringCoolDownIsConsumedAndNotQueued) {
    tap_then_wait(0.1f);
    tap_then_wait(0.5f);
    EXPECT_EQ(dash_bursts, 1);
    tap_then_wait(0.1f);
    tap_then_wait(2.f);
    EXPECT_EQ(dash_bursts, 1);
}

TEST_F(Dash, AtRestStillSoundsShakesAndLeavesSixAfterImages) {
    auto& noise = *scene().find_object_of_type<CameraNoise>();
    EXPECT_FALSE(slide_sound().is_playing());
    float x = move().transform().position().x;
    move().SlideCounter();
    move().SlideCounter();
    EXPECT_TRUE(slide_sound().is_playing());
    EXPECT_GT(noise.amplitude_gain(), 0.f);
    EXPECT_EQ(dash_bursts, 1);
    frames(20);
    EXPECT_EQ(after_images, 6);
    EXPECT_NEAR(move().transform().position().x, x, 0.05f) << "no sideways push with the stick at rest";
}

TEST_F(Dash, StickDrivesTheImpulseAndTheVelocityRuleCapsIt) {
    input().set_axis("Horizontal", 1.f);
    frames(1);
    move().SlideCounter();
    move().SlideCounter();
    EXPECT_GT(body().velocity().x, 300.f) << "400 times the stick, mass 1";
    frames(1);
    // Set to (25, 0) before the step; friction and drag of that one step take a little off.
    EXPECT_LE(body().velocity().x, 25.f);
    EXPECT_GT(body().velocity().x, 23.f);
    EXPECT_NEAR(body().velocity().y, 0.f, 1.f);
}

TEST_F(Dash, FallingDashPushesFurtherDown) {
    move().transform().set_position(glm::vec2(0.f, 30.f));
    body().set_velocity({0.f, -5.f});
    move().SlideCounter();
    move().SlideCounter();
    EXPECT_NEAR(body().velocity().y, -10.f, 1e-3f);
}

TEST_F(Dash, StoppingThePlayersSequencesCutsTheAfterImagesShort) {
    move().SlideCounter();
    move().SlideCounter();
    frames(2);
    move().stop_all_sequences(); // what a hit does
    frames(20);
    EXPECT_LT(after_images, 6);
    EXPECT_GE(after_images, 1);
}

} // namespace
} // namespace sk::game
