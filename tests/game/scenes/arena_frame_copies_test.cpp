// The software renderer's kept copies (the backdrop scaled once per window size, widgets' shapes,
// pictures and text scaled with colour and opacity baked in, tiled sprites put together once, no
// clear under a covered canvas) against the same arena frame drawn the plain way, as a GPU renderer
// is driven: the same pixels, except the widgets' rounding (a channel at most 3 apart) and the
// smoother scaling of the floor, walls and platforms.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/event_sink.h"
#include "engine/render/camera.h"
#include "engine/render/draw_frame.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

struct Difference {
    long pixels = 0;
    int largest = 0;
    double mean = 0.0; // per channel, over the pixels compared
};

/// Where the drawing is allowed to differ: boxes in window pixels.
struct Box {
    glm::vec2 lo, hi;
    bool holds(int x, int y) const { return x >= lo.x && x < hi.x && y >= lo.y && y < hi.y; }
};

/// The differences of the pixels inside any of `inside` (all of them when empty), less those in
/// any of `outside`.
Difference compare(SDL_Surface* a, SDL_Surface* b, const std::vector<Box>& inside = {},
                   const std::vector<Box>& outside = {}) {
    Difference d;
    long compared = 0, sum = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            auto in = [&](const std::vector<Box>& boxes) {
                for (const Box& box : boxes)
                    if (box.holds(x, y))
                        return true;
                return false;
            };
            if ((!inside.empty() && !in(inside)) || in(outside))
                continue;
            ++compared;
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const int e = std::abs(pa[x * 4 + c] - pb[x * 4 + c]);
                worst = std::max(worst, e);
                sum += e;
            }
            if (worst > 0) {
                ++d.pixels;
                d.largest = std::max(d.largest, worst);
            }
        }
    }
    d.mean = compared ? static_cast<double>(sum) / (4.0 * static_cast<double>(compared)) : 0.0;
    return d;
}

class ArenaFrameCopies : public ::testing::Test {
  protected:
    test_support::Arena arena{
        test_support::in_window(test_support::drawn<test_support::ArenaSetup>(), {1920, 1080})};
    Runtime* runtime = arena.runtime.get();

    void SetUp() override { arena.frames(40); }

    /// The window boxes of the widgets drawn (the on-screen controls and the interface), a few
    /// pixels wider all round.
    std::vector<Box> widget_boxes(glm::ivec2 size) {
        const Viewport v = Viewport::fit(size);
        std::vector<Box> out;
        for (auto* w : runtime->scene()->find_objects_of_type<ui::Widget>()) {
            if (!w->live() || w->effective_opacity() <= 0.f)
                continue;
            const ui::CanvasRect r = w->rect();
            out.push_back({v.canvas_to_window(r.min) - 4.f, v.canvas_to_window(r.min + r.size) + 4.f});
        }
        return out;
    }
    /// The window boxes of the tiled sprites (floor, walls, platforms), a pixel wider all round.
    std::vector<Box> tiled_boxes(glm::ivec2 size) {
        Scene& scene = *runtime->scene();
        const WorldView view = Camera::main(scene)->view(Viewport::fit(size));
        TextureRegistry& textures = runtime->service<TextureRegistry>();
        std::vector<Box> out;
        for (auto* s : scene.find_objects_of_type<Sprite>()) {
            if (s->tile().x <= 0.f)
                continue;
            const glm::vec2 sz = s->resolved_size(textures), pivot = s->resolved_pivot(textures);
            const glm::mat3 m = s->transform().world_matrix();
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (glm::vec2 c : {-pivot * sz, (1.f - pivot) * sz}) {
                const glm::vec2 p = view.world_to_window(glm::vec2(m * glm::vec3(c, 1.f)));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            out.push_back({lo - 2.f, hi + 2.f});
        }
        return out;
    }

    /// A frame drawn by a fresh software renderer over a surface of garbage, so that a missing
    /// clear would show.
    SurfacePtr draw(glm::ivec2 size, bool copies, int frames = 1) {
        SurfacePtr surface = make_surface(size.x, size.y);
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 200, 30, 170, 99));
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
        EXPECT_NE(r, nullptr) << SDL_GetError();
        TextureRegistry& textures = runtime->service<TextureRegistry>();
        textures.set_software_copies(copies);
        for (int i = 0; i < frames; ++i) {
            draw_frame(*runtime, r, size);
            SDL_RenderPresent(r);
        }
        if (copies)
            EXPECT_GT(textures.derived_count(r), 0u) << "the copies were made";
        else
            EXPECT_EQ(textures.derived_count(r), 0u);
        textures.release(r);
        SDL_DestroyRenderer(r);
        textures.set_software_copies(true);
        return surface;
    }
};

TEST_F(ArenaFrameCopies, SameFrameWithAndWithoutTheCopiesButTheMeantChanges) {
    // The canvas, letterboxed both ways, and a phone's odd size: each scales the copies anew.
    for (glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1000, 760), glm::ivec2(1337, 601)}) {
        const std::string what = std::to_string(size.x) + "x" + std::to_string(size.y);
        SurfacePtr plain = draw(size, false);
        // The second frame draws from copies made in the first.
        SurfacePtr copied = draw(size, true, 2);
        const std::vector<Box> widgets = widget_boxes(size), tiled = tiled_boxes(size);
        ASSERT_FALSE(widgets.empty());
        ASSERT_FALSE(tiled.empty());
        std::vector<Box> either = widgets;
        either.insert(either.end(), tiled.begin(), tiled.end());

        const Difference rest = compare(plain.get(), copied.get(), {}, either);
        EXPECT_EQ(rest.pixels, 0) << what << ": the backdrop, the other sprites and the bars; largest "
                                  << rest.largest;
        // Baked opacity rounds a little differently from SDL's modulated blend.
        const Difference touch = compare(plain.get(), copied.get(), widgets, tiled);
        EXPECT_LE(touch.largest, 3) << what << ": the widgets";
        // Whole tiled sprites are scaled smoothly, as a GPU draws them, where SDL's triangles took
        // the nearest texel: the same picture, softer.
        const Difference ground = compare(plain.get(), copied.get(), tiled, widgets);
        EXPECT_LT(ground.mean, 6.0) << what << ": the floor, walls and platforms; largest " << ground.largest;
    }
}

TEST_F(ArenaFrameCopies, PressedControlsAndAFadeDrawTheSameWithTheCopies) {
    Scene& scene = *runtime->scene();
    ASSERT_FALSE(scene.find_objects_of_type<ui::OnScreenButton>().empty());
    // A finger on the stick and on a button changes what the controls draw (the knob moves, the
    // button lights), and a half faded control layer modulates every piece.
    auto finger = [](Uint32 type, SDL_FingerID id, glm::vec2 canvas) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = id;
        e.tfinger.x = canvas.x / 1920.f;
        e.tfinger.y = canvas.y / 1080.f;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 1, {300.f, 800.f});
    finger(SDL_FINGERDOWN, 2, {1920.f - 190.f, 1080.f - 200.f});
    finger(SDL_FINGERMOTION, 1, {360.f, 760.f});
    SDL_Event polled;
    while (SDL_PollEvent(&polled))
        runtime->service<EventSinks>().dispatch(polled);
    runtime->frame(1.0 / 60.0);
    bool held = false;
    for (auto* b : scene.find_objects_of_type<ui::OnScreenButton>())
        held = held || b->held();
    EXPECT_TRUE(held);
    EXPECT_TRUE(scene.find_object_of_type<ui::OnScreenJoystick>()->held());
    // A colour's own opacity is baked into the copies; a widget's fade is applied as they are copied.
    for (glm::vec2 opacity : {glm::vec2(1.f, 1.f), glm::vec2(0.5f, 1.f), glm::vec2(1.f, 0.4f)}) {
        for (auto* b : scene.find_objects_of_type<ui::OnScreenButton>()) {
            b->set_color({1.f, 1.f, 1.f, opacity.x});
            b->set_opacity(opacity.y);
        }
        SurfacePtr plain = draw({1920, 1080}, false);
        SurfacePtr copied = draw({1920, 1080}, true, 2);
        const std::vector<Box> widgets = widget_boxes({1920, 1080}), tiled = tiled_boxes({1920, 1080});
        const Difference touch = compare(plain.get(), copied.get(), widgets, tiled);
        EXPECT_LE(touch.largest, 3) << "opacity " << opacity.x << " faded to " << opacity.y;
        std::vector<Box> either = widgets;
        either.insert(either.end(), tiled.begin(), tiled.end());
        EXPECT_EQ(compare(plain.get(), copied.get(), {}, either).pixels, 0) << "opacity " << opacity.x;
    }
}

TEST_F(ArenaFrameCopies, SteadyFramesMakeNoNewCopiesAndAFadeStaysWithinTheBudget) {
    SurfacePtr surface = make_surface(1920, 1080);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
    TextureRegistry& textures = runtime->service<TextureRegistry>();
    auto frame = [&] {
        draw_frame(*runtime, r, {1920, 1080});
        SDL_RenderPresent(r);
    };
    frame();
    const std::size_t kept = textures.derived_count(r);
    EXPECT_GT(kept, 0u);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(textures.derived_count(r), kept) << "nothing changed, nothing made";
    // A long fade of every widget makes a copy a frame while it runs, within the budget.
    auto widgets = runtime->scene()->find_objects_of_type<ui::Widget>();
    for (int i = 0; i < 120; ++i) {
        for (auto* w : widgets)
            w->set_opacity(1.f - static_cast<float>(i) / 120.f);
        frame();
        EXPECT_LE(textures.derived_count(r), 256u);
    }
    // With every widget gone, a frame makes nothing new: the world's copies were still there.
    for (auto* w : widgets)
        w->set_opacity(0.f);
    const std::size_t after_fade = textures.derived_count(r);
    frame();
    EXPECT_EQ(textures.derived_count(r), after_fade);
    // And they still draw the world as the plain way does, but for the tiled sprites.
    SurfacePtr copied = make_surface(1920, 1080);
    std::memcpy(copied->pixels, surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h);
    textures.set_software_copies(false);
    frame();
    textures.set_software_copies(true);
    EXPECT_EQ(compare(surface.get(), copied.get(), {}, tiled_boxes({1920, 1080})).pixels, 0);
    textures.release(r);
    SDL_DestroyRenderer(r);
}

TEST_F(ArenaFrameCopies, ShadesOverTheWholeScreen) {
    // A cover over everything, as scene transitions and the pause screen put up: opaque, it is a
    // plain fill (the same pixels); see-through, a copy with its opacity (within a level or two).
    Object& veil = runtime->scene()->create("Veil");
    auto& shade = veil.add<ui::Image>(glm::vec4(0.02f, 0.01f, 0.06f, 1.f));
    shade.stretch();
    shade.set_layer(ui::WidgetLayer::Controls);
    runtime->frame(1.0 / 60.0);
    for (float opacity : {1.f, 0.6f, 0.15f}) {
        shade.set_color({0.02f, 0.01f, 0.06f, opacity});
        for (glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1000, 760)}) {
            SurfacePtr plain = draw(size, false);
            SurfacePtr copied = draw(size, true, 2);
            // The smoother tiled sprites show through, and along the canvas' edge.
            const Difference d = compare(plain.get(), copied.get(), {}, tiled_boxes(size));
            if (opacity == 1.f) {
                EXPECT_EQ(d.pixels, 0) << size.x << "x" << size.y;
            }
            EXPECT_LE(d.largest, 3) << "opacity " << opacity << " at " << size.x << "x" << size.y;
            EXPECT_LT(d.mean, 1.0) << "opacity " << opacity;
        }
    }
}

} // namespace
} // namespace sk::game
