/*
 * Checks how Screen treats resolution requests, how TextureRegistry hands out textures, and what
 * the Painter leaves in single pixels. The Screen tests run first without a window and then with a
 * hidden SDL one. The registry test uses two Frames purely as sources of separate renderers and
 * compares the texture pointers it gets back. The Painter test draws twice on one surface, so its
 * later expectations depend on the first shape.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/screen.h"
#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"
#include "tests/engine/render/render_test_support.h"

namespace sk {
namespace {

TEST(Screen, ARequestWithoutAWindowIsKeptAndChangesNothingElse) {
    Screen s;
    s.set_window_size({1280, 720});
    s.set_resolution(1920, 1080, true);
    EXPECT_EQ(s.requested_resolution(), glm::ivec2(1920, 1080));
    EXPECT_TRUE(s.requested_fullscreen());
    EXPECT_EQ(s.resolution_requests(), 1);
    EXPECT_FALSE(s.fullscreen());
    EXPECT_EQ(s.window_size(), glm::ivec2(1280, 720));
}

TEST(Screen, ADesktopWindowIsLeftAloneUnlessFullScreenWasAskedFor) {
    if (Screen::is_mobile_platform())
        GTEST_SKIP();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    {
        Screen s;
        // The second argument is all that differs between the two blocks: with false the same
        // full-screen request leaves the window as it is.
        s.attach_window(w, false);
        s.set_resolution(1920, 1080, true);
        EXPECT_FALSE(s.fullscreen());
        EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);
        s.show_cursor(false);
        EXPECT_FALSE(s.cursor_visible());
        s.show_cursor(true);
    }
    {
        Screen s;
        s.attach_window(w, true);
        s.set_resolution(1920, 1080, true);
        EXPECT_TRUE(s.fullscreen());
    }
    // Both Screens have gone out of scope by now, so neither outlives the window attached to it.
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(TextureRegistry, TexturesAreMadePerRendererOnFirstUseAndFollowAReplacedPicture) {
    TextureRegistry reg;
    reg.add("a", test::two_tone(4, 4, 0xFF0000, 0xFF0000, true), {2.f, 3.f}, {0.f, 1.f});
    EXPECT_TRUE(reg.has("a"));
    EXPECT_EQ(reg.find("a")->default_size, glm::vec2(2.f, 3.f));
    EXPECT_EQ(reg.find("a")->pivot, glm::vec2(0.f, 1.f));
    test::Frame one(8, 8), two(8, 8);
    SDL_Texture* t1 = reg.texture("a", one.renderer());
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(reg.texture("a", one.renderer()), t1);
    SDL_Texture* t2 = reg.texture("a", two.renderer());
    ASSERT_NE(t2, nullptr);
    // An SDL texture belongs to the renderer that made it, so the two renderers cannot share one.
    EXPECT_NE(t2, t1);
    EXPECT_EQ(reg.texture("missing", one.renderer()), nullptr);
    // A new picture under the same name gets a new texture, of the new size.
    reg.add("a", test::two_tone(6, 2, 0x00FF00, 0x00FF00, true));
    SDL_Texture* t3 = reg.texture("a", one.renderer());
    int w = 0, h = 0;
    SDL_QueryTexture(t3, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 2);
    // A Frame releases its textures only if it has drawn a runtime, and these have not. The
    // release must come before the Frames end, because they destroy their renderers while reg
    // still exists.
    reg.release(one.renderer());
    reg.release(two.renderer());
}

TEST(Painter, ShapesHaveSolidInsidesClearOutsidesAndSoftEdges) {
    SurfacePtr s = make_surface(64, 64);
    Painter p(s.get());
    p.fill(shape::circle({32.f, 32.f}, 20.5f), rgb(0xFF8000));
    EXPECT_NEAR(p.pixel(32, 32).a, 1.f, 1e-6f);
    EXPECT_NEAR(p.pixel(32, 32).r, 1.f, 1e-6f);
    EXPECT_NEAR(p.pixel(32, 32).g, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(p.pixel(2, 2).a, 0.f);
    // The pixel the edge passes through is partly covered.
    const float edge = p.pixel(52, 32).a;
    // The pixel's centre (52.5, 32.5) lies about 20.506 from the circle's centre, so its coverage
    // is about 0.5 - 0.006 = 0.494.
    EXPECT_GT(edge, 0.2f);
    EXPECT_LT(edge, 0.8f);
    // A cut leaves a hole; half-transparent paint blends over what is there.
    p.fill(shape::cut(shape::box({32.f, 32.f}, {30.f, 4.f}), shape::circle({32.f, 32.f}, 10.f)),
           rgb(0x0000FF, 0.5f));
    // This pixel is in the hole, so the orange from the first fill must remain without any blue.
    EXPECT_NEAR(p.pixel(32, 32).b, 0.f, 1e-6f);
    // At 14.5 from the centre it is outside the hole but within the box, so half blue lies over
    // opaque orange.
    const glm::vec4 mix = p.pixel(46, 32);
    EXPECT_NEAR(mix.r, 0.5f, 0.01f);
    EXPECT_NEAR(mix.b, 0.5f, 0.01f);
    EXPECT_NEAR(mix.a, 1.f, 1e-6f);
}

} // namespace
} // namespace sk
