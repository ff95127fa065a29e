/*
 * Draws small scenes through the whole path from Scene to pixels and checks the colours at chosen
 * world points. A World registers the pictures, the world pass and a scene, then loads it and runs
 * one frame; a Frame draws that runtime into a surface. Each test turns world points into window
 * pixels with the camera's view for the Frame's viewport, so the checks do not depend on
 * hand-computed pixels. The World must be declared before the Frame, because the Frame's
 * destructor releases its textures through the World's runtime.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "tests/engine/render/render_test_support.h"

namespace sk {
namespace {

using test::Frame;
using test::near;

constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

/// A scene with a camera at the origin (21 units high) and pictures "lr" (red left, blue
/// right), "tb" (red top, blue bottom), "red", "green", "blue"; the builder adds the rest.
struct World {
    Runtime runtime;
    // The order matters: the pictures and the pass are in place before the scene loads, and the
    // camera is created before the test's own objects. The caller's builder is copied into the
    // scene's function, so it does not have to outlive this call.
    explicit World(std::function<void(Scene&)> build) {
        auto& tex = runtime.service<TextureRegistry>();
        tex.add("lr", test::two_tone(32, 32, kRed, kBlue, true), {4.f, 4.f});
        tex.add("tb", test::two_tone(32, 32, kRed, kBlue, false), {4.f, 4.f});
        tex.add("red", test::two_tone(8, 8, kRed, kRed, true), {4.f, 4.f});
        tex.add("green", test::two_tone(8, 8, kGreen, kGreen, true), {4.f, 4.f});
        tex.add("blue", test::two_tone(8, 8, kBlue, kBlue, true), {4.f, 4.f});
        register_world_pass(runtime);
        runtime.register_scene(0, "t", [build](Scene& s) {
            Object& cam = s.create("Main Camera");
            // Black, like the colour Frame clears to, so a spot where no sprite is drawn reads as
            // zero.
            cam.add<Camera>().set_background({0.f, 0.f, 0.f, 1.f});
            build(s);
        });
        runtime.load_scene(0);
        runtime.frame(1.0 / 60.0);
    }
    // Needs the loaded scene and its camera, which the constructor provides; the result is
    // dereferenced without a check.
    Camera& camera() { return *Camera::main(*runtime.scene()); }
};

// One combination of the three things that can mirror a sprite, with the side on which red must
// then appear.
struct MirrorCase {
    const char* name;
    float parent_scale_x;
    float own_scale_x;
    bool flip_x;
    bool left_is_red;
};

class Mirroring : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(Mirroring, TheSpriteIsDrawnMirroredExactlyWhenAnOddNumberOfThingsMirrorIt) {
    const MirrorCase c = GetParam();
    // Capturing by reference is fine here, as c is still alive when the constructor loads the
    // scene and calls the builder.
    World w([&](Scene& s) {
        Object& parent = s.create("Parent");
        parent.transform().set_position(glm::vec2(5.f, 2.f));
        parent.transform().set_local_scale({c.parent_scale_x, 1.f, 1.f});
        Object& child = s.create("Child", &parent);
        child.transform().set_local_position({1.f, 0.f, 0.f});
        child.transform().set_local_scale({c.own_scale_x, 1.f, 1.f});
        child.add<Sprite>("lr").set_flip_x(c.flip_x);
    });
    Frame f(960, 540);
    f.draw(w.runtime);
    // The child sits one local unit right of the parent; a mirrored parent puts it on the left.
    const float cx = 5.f + c.parent_scale_x * 1.f;
    // The picture is 4 units wide, so one unit either side of its centre is the middle of each
    // half, well away from the seam. With a mirrored parent cx is 5 - 1 = 4 and the samples are at
    // 3 and 5.
    const auto left = f.at(w.camera().view(f.viewport()).world_to_window({cx - 1.f, 2.f}));
    const auto right = f.at(w.camera().view(f.viewport()).world_to_window({cx + 1.f, 2.f}));
    if (c.left_is_red) {
        EXPECT_TRUE(near(left, 255, 0, 0)) << c.name;
        EXPECT_TRUE(near(right, 0, 0, 255)) << c.name;
    } else {
        EXPECT_TRUE(near(left, 0, 0, 255)) << c.name;
        EXPECT_TRUE(near(right, 255, 0, 0)) << c.name;
    }
}

// One mirroring puts red on the right, and two cancel out. The pairs combine the parent with the
// sprite's own scale and with the flip, so handling only one of these sources would fail a row.
INSTANTIATE_TEST_SUITE_P(Chains, Mirroring,
                         ::testing::Values(MirrorCase{"plain", 1.f, 1.f, false, true},
                                           MirrorCase{"mirrored parent", -1.f, 1.f, false, false},
                                           MirrorCase{"mirrored self", 1.f, -1.f, false, false},
                                           MirrorCase{"flip x", 1.f, 1.f, true, false},
                                           MirrorCase{"mirrored parent and self", -1.f, -1.f, false, true},
                                           MirrorCase{"mirrored parent and flip x", -1.f, 1.f, true, true}));

TEST(SpriteDraw, RotationTurnsThePicture) {
    World w([](Scene& s) {
        Object& o = s.create("Turned");
        // A positive angle turns counterclockwise with y upwards, which carries the top edge to
        // the left.
        o.transform().set_rotation(90.f); // top (red) now points to -x
        o.add<Sprite>("tb");
    });
    Frame f(960, 540);
    f.draw(w.runtime);
    const WorldView v = w.camera().view(f.viewport());
    EXPECT_TRUE(near(f.at(v.world_to_window({-1.f, 0.f})), 255, 0, 0));
    EXPECT_TRUE(near(f.at(v.world_to_window({1.f, 0.f})), 0, 0, 255));
}

TEST(SpriteDraw, SizeColourAndPivotAreHonoured) {
    World w([](Scene& s) {
        Object& o = s.create("Box");
        o.transform().set_position(glm::vec2(-6.f, -3.f));
        auto& sp = o.add<Sprite>("red");
        sp.set_size({2.f, 6.f});
        sp.set_pivot({0.f, 0.f});           // grows up and right from the object
        sp.set_color({0.f, 1.f, 1.f, 1.f}); // red times cyan is black: prove the tint applies
        Object& g = s.create("Green");
        g.transform().set_position(glm::vec2(6.f, 0.f));
        g.add<Sprite>("green").set_color({1.f, 1.f, 1.f, 0.5f});
    });
    Frame f(960, 540);
    f.draw(w.runtime);
    const WorldView v = w.camera().view(f.viewport());
    // With its pivot at the lower left corner, the box at (-6, -3) covers x from -6 to -4 and y
    // from -3 to 3, so this point is inside. Untinted red would read 255 here.
    const auto inside = f.at(v.world_to_window({-5.f, 2.f}));
    EXPECT_TRUE(near(inside, 0, 0, 0, 8));
    // Just outside the 2-unit width and below the pivot: background only.
    EXPECT_TRUE(near(f.at(v.world_to_window({-6.5f, -2.f})), 0, 0, 0, 8));
    // Half-transparent green over black.
    const auto half = f.at(v.world_to_window({6.f, 0.f}));
    // Half of 255 is about 128, and the tolerance of 12 leaves room for rounding in the blend.
    EXPECT_TRUE(near(half, 0, 128, 0, 12)) << half.g;
}

// No tint is set, so the picture's own red must arrive unchanged.
TEST(SpriteDraw, RedTintedRedIsRed) {
    World w([](Scene& s) { s.create("A").add<Sprite>("red"); });
    Frame f(480, 270);
    f.draw(w.runtime);
    EXPECT_TRUE(near(f.at(w.camera().view(f.viewport()).world_to_window({0.f, 0.f})), 255, 0, 0));
}

// The two orders, and which picture must be visible where both overlap.
struct SortCase {
    int red_order;
    int blue_order;
    bool red_on_top;
};

class Sorting : public ::testing::TestWithParam<SortCase> {};

TEST_P(Sorting, HigherSortingOrderDrawsInFrontAndTiesKeepCreationOrder) {
    const SortCase c = GetParam();
    World w([&](Scene& s) {
        // Both sprites sit at the origin with the same size, so one pixel tells which was drawn
        // last. Red is created first, which makes blue the winner when the orders are equal.
        s.create("Red").add<Sprite>("red").set_sorting_order(c.red_order);
        s.create("Blue").add<Sprite>("blue").set_sorting_order(c.blue_order);
    });
    Frame f(480, 270);
    f.draw(w.runtime);
    const auto p = f.at(w.camera().view(f.viewport()).world_to_window({0.f, 0.f}));
    if (c.red_on_top)
        EXPECT_TRUE(near(p, 255, 0, 0));
    else
        EXPECT_TRUE(near(p, 0, 0, 255));
}

// The negative pair shows that values are compared with their sign: -3 is in front of -4.
INSTANTIATE_TEST_SUITE_P(Orders, Sorting,
                         ::testing::Values(SortCase{5, 1, true}, SortCase{1, 5, false},
                                           SortCase{-3, -4, true},
                                           SortCase{0, 0, false} /* blue made later */));

// Covers three reasons for not drawing: a disabled sprite, an inactive object and a picture name
// that was not registered. The first and third share the origin, so one sample there checks both;
// the inactive one stands apart at x 6.
TEST(SpriteDraw, HiddenSpritesAreNotDrawn) {
    World w([](Scene& s) {
        s.create("Disabled").add<Sprite>("red").set_enabled(false);
        Object& inactive = s.create("Inactive");
        inactive.transform().set_position(glm::vec2(6.f, 0.f));
        inactive.add<Sprite>("red");
        inactive.set_active(false);
        s.create("Unknown picture").add<Sprite>("no such picture");
    });
    Frame f(480, 270);
    f.draw(w.runtime);
    const WorldView v = w.camera().view(f.viewport());
    EXPECT_TRUE(near(f.at(v.world_to_window({0.f, 0.f})), 0, 0, 0, 4));
    EXPECT_TRUE(near(f.at(v.world_to_window({6.f, 0.f})), 0, 0, 0, 4));
}

TEST(SpriteDraw, TiledSpritesRepeatThePicture) {
    World w([](Scene& s) {
        auto& sp = s.create("Floor").add<Sprite>("lr");
        // A size of 8 by 2 with tiles of 2 by 2 gives four tiles in a single row.
        sp.set_size({8.f, 2.f});
        sp.set_tile({2.f, 2.f});
    });
    Frame f(960, 540);
    f.draw(w.runtime);
    const WorldView v = w.camera().view(f.viewport());
    // Four tiles from x -4 to 4, each red on its left half.
    for (float x0 : {-4.f, -2.f, 0.f, 2.f}) {
        // Each tile is 2 units wide, so 0.5 and 1.5 from its left edge are the middles of its red
        // and blue halves.
        EXPECT_TRUE(near(f.at(v.world_to_window({x0 + 0.5f, 0.f})), 255, 0, 0)) << x0;
        EXPECT_TRUE(near(f.at(v.world_to_window({x0 + 1.5f, 0.f})), 0, 0, 255)) << x0;
    }
}

TEST(SpriteDraw, NothingIsDrawnOnTheLetterboxBars) {
    World w([](Scene& s) {
        auto& sp = s.create("Wide").add<Sprite>("red");
        // Far larger than the 21 units the camera shows, so the sprite would cover the bars too if
        // drawing were not confined to the canvas.
        sp.set_size({200.f, 200.f});
    });
    // Green makes the bars distinct from the camera's background as well: they must show neither
    // it nor the red sprite.
    w.camera().set_background({0.f, 1.f, 0.f, 1.f});
    Frame f(400, 400); // squarer than any screen: bars of 33 pixels above and below
    f.draw(w.runtime);
    // A 1920x1600 canvas fitted to 400 pixels of width is 333.3 high, which leaves 33.3 above and
    // below; rows 20 and 380 are therefore on the bars.
    EXPECT_TRUE(near(f.at(200, 200), 255, 0, 0));
    EXPECT_TRUE(near(f.at(200, 20), 0, 0, 0, 4));
    EXPECT_TRUE(near(f.at(200, 380), 0, 0, 0, 4));
}

} // namespace
} // namespace sk
