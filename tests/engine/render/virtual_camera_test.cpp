/*
 * Steps small scenes frame by frame and checks where the camera ends up when a virtual camera
 * steers it. A shared rig builds one scene holding a camera, a target, a virtual camera and a
 * noise component. Each test then moves the target or sets a gain, runs frames of a fixed length
 * and reads the camera's x and y back. Following is checked with damping, without it, with the
 * clock stopped and inside bounds, while the noise is checked with the target left at rest.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"

namespace sk {
namespace {

// The scene builder captures this and writes these pointers, so a Rig has to stay where it was
// constructed. The objects behind them belong to the scene in runtime, not to the Rig.
struct Rig {
    Runtime runtime;
    Object* target = nullptr;
    VirtualCamera* vcam = nullptr;
    CameraNoise* noise = nullptr;
    Camera* camera = nullptr;
    // The damping is captured by copy because the builder stays registered in runtime after the
    // constructor's parameter is gone.
    explicit Rig(glm::vec2 damping = {0.35f, 0.6f}) {
        runtime.register_scene(0, "t", [&, damping](Scene& s) {
            camera = &s.create("Main Camera").add<Camera>();
            camera->transform().set_position(glm::vec3(0.f, 0.f, -10.f));
            target = &s.create("Player");
            Object& v = s.create("CM vcam");
            vcam = &v.add<VirtualCamera>();
            vcam->set_follow(target);
            vcam->set_offset({0.f, 0.f});
            vcam->set_damping(damping);
            noise = &v.add<CameraNoise>();
        });
        runtime.load_scene(0);
        // One frame runs before the constructor returns, so tests start from a settled scene with
        // the camera over the target at the origin.
        runtime.frame(1.0 / 60.0);
    }
    glm::vec2 camera_at() const { return glm::vec2(camera->transform().position()); }
};

TEST(VirtualCamera, FollowsWithDampingAndConvergesOnTheTarget) {
    Rig rig;
    rig.target->transform().set_position(glm::vec2(10.f, 4.f));
    float last = glm::distance(rig.camera_at(), glm::vec2(10.f, 4.f));
    // The distance is sqrt(10² + 4²), about 10.77, so passing 10 shows that moving the target
    // alone has not moved the camera.
    ASSERT_GT(last, 10.f);
    rig.runtime.frame(1.0 / 60.0);
    // It does not jump there at once...
    EXPECT_GT(glm::distance(rig.camera_at(), glm::vec2(10.f, 4.f)), 8.f);
    for (int i = 0; i < 300; ++i) {
        rig.runtime.frame(1.0 / 60.0);
        const float d = glm::distance(rig.camera_at(), glm::vec2(10.f, 4.f));
        // The distance may not grow from one frame to the next, which is how an overshoot would
        // show. The small slack is for float rounding.
        EXPECT_LE(d, last + 1e-5f);
        last = d;
    }
    // ...but after five seconds it is there, and the camera keeps its depth.
    EXPECT_LT(last, 0.01f);
    EXPECT_FLOAT_EQ(rig.camera->transform().position().z, -10.f);
}

TEST(VirtualCamera, DampingDoesNotDependOnTheFrameRate) {
    Rig a, b;
    a.target->transform().set_position(glm::vec2(12.f, 0.f));
    b.target->transform().set_position(glm::vec2(12.f, 0.f));
    // Both rigs run for one second, as 30 long frames and as 120 short ones. A damping that
    // covered a fixed share of the gap per frame would leave b much nearer its target than a.
    for (int i = 0; i < 30; ++i)
        a.runtime.frame(1.0 / 30.0);
    for (int i = 0; i < 120; ++i)
        b.runtime.frame(1.0 / 120.0);
    EXPECT_NEAR(a.camera_at().x, b.camera_at().x, 1e-3f);
}

TEST(VirtualCamera, ZeroDampingSticksAndAPausedGameHoldsTheCamera) {
    Rig rig({0.f, 0.f});
    rig.target->transform().set_position(glm::vec2(-3.f, 2.f));
    rig.runtime.frame(1.0 / 60.0);
    EXPECT_NEAR(rig.camera_at().x, -3.f, 1e-5f);
    EXPECT_NEAR(rig.camera_at().y, 2.f, 1e-5f);

    Rig paused;
    // The clock is stopped before the next frame runs, so no running time passes with the target
    // at its new place.
    paused.runtime.clock().set_time_scale(0.f);
    paused.target->transform().set_position(glm::vec2(8.f, 0.f));
    for (int i = 0; i < 30; ++i)
        paused.runtime.frame(1.0 / 60.0);
    EXPECT_NEAR(paused.camera_at().x, 0.f, 1e-5f);
}

TEST(VirtualCamera, BoundsKeepTheViewInside) {
    Rig rig({0.f, 0.f});
    rig.vcam->set_bounds({-5.f, 0.f}, {5.f, 3.f});
    // The target lies past the maximum in x and below the minimum in y, so one frame checks both
    // ends: (40, -9) is held to (5, 0).
    rig.target->transform().set_position(glm::vec2(40.f, -9.f));
    rig.runtime.frame(1.0 / 60.0);
    EXPECT_NEAR(rig.camera_at().x, 5.f, 1e-5f);
    EXPECT_NEAR(rig.camera_at().y, 0.f, 1e-5f);
}

TEST(CameraNoise, ShakesTheViewOnlyWhileTheAmplitudeGainIsAboveZero) {
    Rig rig({0.f, 0.f});
    for (int i = 0; i < 20; ++i) {
        rig.runtime.frame(1.0 / 60.0);
        // Compared exactly, since noise at zero gain has to add nothing at all, not merely very
        // little.
        EXPECT_EQ(rig.camera_at(), glm::vec2(0.f)); // gain 0: still
    }
    rig.noise->set_amplitude_gain(4.f);
    rig.noise->set_frequency_gain(2.f);
    float largest = 0.f;
    glm::vec2 previous = rig.camera_at();
    int moves = 0;
    for (int i = 0; i < 30; ++i) {
        rig.runtime.frame(1.0 / 60.0);
        // The follow point stays at the origin, so the camera's distance from it is the size of
        // the shake itself.
        largest = std::max(largest, glm::length(rig.camera_at()));
        moves += rig.camera_at() != previous;
        previous = rig.camera_at();
    }
    EXPECT_GT(largest, 0.05f);
    // Two axes both at full amplitude give a length of about 1.41 times one of them, which the
    // factor 1.5 still admits.
    EXPECT_LE(largest, rig.noise->profile_amplitude() * 4.f * 1.5f);
    // Of the 30 frames, up to five may repeat the position before them.
    EXPECT_GE(moves, 25);
    // The shake offsets the camera, not the follow point.
    EXPECT_EQ(rig.vcam->follow_point(), glm::vec2(0.f));
    rig.noise->set_amplitude_gain(0.f);
    rig.runtime.frame(1.0 / 60.0);
    EXPECT_EQ(rig.camera_at(), glm::vec2(0.f));
}

TEST(CameraNoise, FrequencyGainSetsHowFastTheShakeMoves) {
    // Measures the length of the path the camera takes in half a second (120 frames of 1/240 s),
    // with a fresh rig per call so that no noise state carries over.
    auto travelled = [](float frequency_gain) {
        Rig rig({0.f, 0.f});
        rig.noise->set_amplitude_gain(1.f);
        rig.noise->set_frequency_gain(frequency_gain);
        rig.runtime.frame(1.0 / 240.0); // the first shaken frame jumps off the centre
        float path = 0.f;
        glm::vec2 prev = rig.camera_at();
        for (int i = 0; i < 120; ++i) {
            rig.runtime.frame(1.0 / 240.0);
            path += glm::distance(prev, rig.camera_at());
            prev = rig.camera_at();
        }
        return path;
    };
    // The bound is 2.5 and not 4 because a path measured from frame to frame cuts corners, and
    // cuts more of them when the shake is faster.
    EXPECT_GT(travelled(4.f), 2.5f * travelled(1.f));
    EXPECT_NEAR(travelled(0.f), 0.f, 1e-6f); // frozen, though offset
}

} // namespace
} // namespace sk
