/*
 * Checks how a camera turns world points into window pixels and back, and which camera a scene
 * uses as its main one. The conversions go through a Viewport, which fits a canvas into the
 * window, with bars where the window's shape is outside the allowed range. A table of windows runs
 * both the round trips and the check on the view's edges, so errors that cancel out in a round
 * trip still show at the edges. The remaining tests cover the y direction, the window size taken
 * from the Screen service, and the choice of main camera as cameras are switched off, removed or
 * replaced.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

namespace sk {
namespace {

// A runtime with one scene holding one camera at z -10. The scene callback fills in camera during
// load_scene, so the pointers are set once the constructor is done.
struct Fixture {
    Runtime runtime;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    explicit Fixture(glm::vec2 at = {0.f, 0.f}, float half_height = Camera::kDefaultHalfHeight) {
        // The position and size are captured by copy because the runtime keeps this callback after
        // the constructor's parameters are gone. The member camera is reached through this, so a
        // Fixture has to stay where it was built.
        runtime.register_scene(0, "test", [&, at, half_height](Scene& s) {
            Object& o = s.create("Main Camera");
            o.transform().set_position(glm::vec3(at, -10.f));
            camera = &o.add<Camera>();
            camera->set_orthographic_size(half_height);
        });
        runtime.load_scene(0);
        scene = runtime.scene();
    }
};

// A window, a camera and the view they should give. For 1600x1200 the canvas is 1920x1440, so a
// half height of 10.5 gives 10.5 * 1920 / 1080 = 18.6667 across and 10.5 * 1440 / 1080 = 14 up.
struct WindowCase {
    int w, h;
    glm::vec2 camera;
    float half_height;
    /// Half the world the window shows: the half height over 1080 canvas units, and the canvas
    /// the window's shape (at least 1920x1080, at most 32:9 and at least 6:5).
    glm::vec2 half_view;
};

class RoundTrip : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RoundTrip, WorldToScreenAndBackIsTheSamePoint) {
    const WindowCase c = GetParam();
    Fixture f(c.camera, c.half_height);
    const Viewport vp = Viewport::fit({c.w, c.h});
    // Some of these points lie outside the view: the camera at x -40 shows about 8.9 units to each
    // side, far from the origin. The conversion must therefore carry on past the edges and not
    // clamp.
    for (glm::vec2 w : {glm::vec2(0.f), glm::vec2(3.25f, -7.5f), glm::vec2(-18.f, 10.f), glm::vec2(c.camera),
                        glm::vec2(c.camera) + glm::vec2(12.f, 4.f)}) {
        const glm::vec2 s = f.camera->world_to_screen(w, vp);
        const glm::vec2 back = f.camera->screen_to_world(s, vp);
        EXPECT_NEAR(back.x, w.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(back.y, w.y, 1e-3f) << c.w << "x" << c.h;
    }
    // In the 1000x1000 window the pixel (0, 0) falls in the bar below the canvas, and it still has
    // to map to a world point and back.
    for (glm::vec2 s : {glm::vec2(0.f), glm::vec2(c.w * 0.5f, c.h * 0.5f), glm::vec2(c.w - 1.f, 17.f)}) {
        const glm::vec2 back = f.camera->world_to_screen(f.camera->screen_to_world(s, vp), vp);
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
    }
}

TEST_P(RoundTrip, TheViewFillsTheCanvasExactly) {
    const WindowCase c = GetParam();
    Fixture f(c.camera, c.half_height);
    const Viewport vp = Viewport::fit({c.w, c.h});
    const glm::vec2 half = c.half_view;
    // The camera's centre is the window's centre, whichever way the bars go.
    const glm::vec2 mid = f.camera->world_to_screen(c.camera, vp);
    // Bars come in equal pairs, so the middle does not move with them.
    EXPECT_NEAR(mid.x, c.w * 0.5f, 1e-3f);
    EXPECT_NEAR(mid.y, c.h * 0.5f, 1e-3f);
    // The view's bottom-left corner is the canvas' bottom-left corner in screen pixels (y up).
    const glm::vec2 bl = f.camera->world_to_screen(c.camera - half, vp);
    // For 1000x1000 the 1920x1600 canvas is scaled to 1000 by 833.33 pixels, which leaves bars of
    // 83.33. The bottom-left corner is then (0, 83.33), and the top-right one (1000, 916.67).
    EXPECT_NEAR(bl.x, vp.offset.x, 1e-2f);
    EXPECT_NEAR(bl.y, vp.offset.y, 1e-2f);
    const glm::vec2 tr = f.camera->world_to_screen(c.camera + half, vp);
    EXPECT_NEAR(tr.x, c.w - vp.offset.x, 1e-2f);
    EXPECT_NEAR(tr.y, c.h - vp.offset.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Windows, RoundTrip,
                         ::testing::Values(WindowCase{1920, 1080, {0.f, 0.f}, 10.5f, {18.6667f, 10.5f}},
                                           WindowCase{1280, 720, {4.f, 2.f}, 10.5f, {18.6667f, 10.5f}},
                                           // Squarer than 6:5: a 1920x1600 canvas, bars above and below.
                                           WindowCase{1000, 1000, {-3.f, 5.f}, 8.f, {14.2222f, 11.8519f}},
                                           // 21:9: more of the world sideways, no bars.
                                           WindowCase{2560, 1080, {10.f, -1.f}, 12.f, {28.4444f, 12.f}},
                                           // 4:3: more upwards and downwards.
                                           WindowCase{1600, 1200, {1.f, 2.f}, 10.5f, {18.6667f, 14.f}},
                                           // Upright (a phone held so): the canvas grows downwards to fill
                                           // it, 1920x2880 and 1920x4480.
                                           WindowCase{800, 1200, {0.5f, 0.5f}, 10.5f, {18.6667f, 28.f}},
                                           WindowCase{333, 777, {-40.f, 3.f}, 5.f, {8.8889f, 20.7407f}}));

TEST(Camera, ScreenYGoesUpLikeTheInput) {
    Fixture f;
    const Viewport vp = Viewport::fit({1280, 720});
    // Comparing two points tests the direction alone, which a round trip cannot do: a flip applied
    // both ways would cancel out.
    EXPECT_GT(f.camera->world_to_screen({0.f, 5.f}, vp).y, f.camera->world_to_screen({0.f, 0.f}, vp).y);
    EXPECT_GT(f.camera->world_to_screen({5.f, 0.f}, vp).x, f.camera->world_to_screen({0.f, 0.f}, vp).x);
    // 21 units of height over 720 pixels.
    EXPECT_NEAR(f.camera->world_to_screen({0.f, 1.f}, vp).y - f.camera->world_to_screen({0.f, 0.f}, vp).y,
                720.f / 21.f, 1e-3f);
}

TEST(Camera, UsesTheScreensWindowSizeWhenNoViewportIsGiven) {
    Fixture f({2.f, 1.f});
    // The size is set after the scene has loaded, so the camera has to ask the service at the time
    // of the call. The camera's own position then lands at the middle, (500, 500).
    f.runtime.service<Screen>().set_window_size({1000, 1000});
    const glm::vec2 s = f.camera->world_to_screen({2.f, 1.f});
    EXPECT_NEAR(s.x, 500.f, 1e-3f);
    EXPECT_NEAR(s.y, 500.f, 1e-3f);
    // The third component is a distance in front of the camera, not a world z.
    const glm::vec3 w = f.camera->screen_to_world(glm::vec3(500.f, 500.f, 1.f));
    EXPECT_NEAR(w.x, 2.f, 1e-4f);
    EXPECT_NEAR(w.y, 1.f, 1e-4f);
    EXPECT_NEAR(w.z, -9.f, 1e-4f); // one unit in front of the camera at z -10
}

// The choice goes to the camera last made main, as long as its object is active and not marked for
// removal; otherwise to the first camera in the scene, and to null when there is none.
TEST(Camera, MainCameraIsTheOneMadeMainElseTheFirst) {
    Runtime runtime;
    Camera* first = nullptr;
    Camera* chosen = nullptr;
    runtime.register_scene(0, "chosen", [&](Scene& s) {
        first = &s.create("Other").add<Camera>();
        chosen = &s.create("View").add<Camera>();
        chosen->make_main();
    });
    runtime.register_scene(1, "none chosen", [&](Scene& s) {
        first = &s.create("Other").add<Camera>();
        s.create("Main Camera").add<Camera>(); // a name means nothing to the engine
    });
    runtime.register_scene(2, "no camera", [](Scene& s) { s.create("Nothing"); });
    runtime.load_scene(0);
    EXPECT_EQ(Camera::main(*runtime.scene()), chosen);
    chosen->object().set_active(false);
    EXPECT_EQ(Camera::main(*runtime.scene()), first) << "an inactive main camera draws nothing";
    // Switching the object back on restores the choice without another make_main, so the choice is
    // remembered while the camera is passed over.
    chosen->object().set_active(true);
    EXPECT_EQ(Camera::main(*runtime.scene()), chosen);
    first->make_main();
    EXPECT_EQ(Camera::main(*runtime.scene()), first) << "the last one made main";
    chosen->make_main();
    // Removal takes effect later, in the frame below, so the camera still exists but must already
    // be skipped. After that frame the pointer chosen is dead, and the test compares with first
    // alone.
    runtime.scene()->remove(chosen->object());
    EXPECT_EQ(Camera::main(*runtime.scene()), first) << "one marked for removal is passed over";
    runtime.frame(1.0 / 60.0);
    EXPECT_EQ(Camera::main(*runtime.scene()), first) << "and once it is gone, nothing dangles";

    runtime.load_scene(1);
    // Loading the scene has set first to its new camera. The second one is passed over in spite of
    // its name, because neither was made main.
    EXPECT_EQ(Camera::main(*runtime.scene()), first);
    runtime.load_scene(2);
    EXPECT_EQ(Camera::main(*runtime.scene()), nullptr);
}

} // namespace
} // namespace sk
