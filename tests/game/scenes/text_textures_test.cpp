// The textures of the labels of the real arena and shop, drawn by SDL's software renderer with its
// kept copies and without them (as a GPU renderer is driven): a label's texture is made once and
// kept while its text stays, a changed text is drawn changed, and a label whose text changes every
// frame, or that goes, holds no texture for what it no longer shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/render/world_pass.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/input/bindings.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::game {
namespace {

constexpr glm::ivec2 kSize{1920, 1080};

struct Case {
    const char* name;
    int scene;
    bool copies; // the software renderer's baked copies; off, it is driven as a GPU renderer is
};
const Case kCases[] = {{"arena", kArenaScene, true},
                       {"arena without copies", kArenaScene, false},
                       {"shop", kShopScene, true},
                       {"shop without copies", kShopScene, false}};

class TextTextures : public ::testing::Test {
  protected:
    test_support::TempDir temp{"sk-text-textures"};
    std::unique_ptr<Runtime> runtime;
    SurfacePtr surface;
    SDL_Renderer* renderer = nullptr;

    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        close();
        SDL_Quit();
    }

    /// The scene loaded and settled, a software renderer on a 1920x1080 surface.
    void open(const Case& c) {
        close();
        RuntimeConfig config;
        config.data_dir = temp.path();
        runtime = std::make_unique<Runtime>(config);
        register_world_pass(*runtime);
        ui::install_ui(*runtime);
        install_input_devices(*runtime, input::bindings()).set_window_size(glm::vec2(kSize));
        content::register_art(runtime->service<TextureRegistry>());
        register_scenes(*runtime);
        runtime->load_scene(c.scene);
        for (int i = 0; i < 60; ++i)
            runtime->frame(1.0 / 60.0);
        runtime->service<TextureRegistry>().set_software_copies(c.copies);
        surface = make_surface(kSize.x, kSize.y);
        renderer = SDL_CreateSoftwareRenderer(surface.get());
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void close() {
        if (renderer) {
            runtime->service<TextureRegistry>().release(renderer);
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        runtime.reset();
    }
    TextureRegistry& textures() { return runtime->service<TextureRegistry>(); }

    void draw() {
        draw_frame(*runtime, renderer, kSize);
        SDL_RenderPresent(renderer);
    }

    /// The first label drawn with text, wholly on the screen.
    ui::Text* a_label() {
        const Viewport v = Viewport::fit(kSize);
        for (auto* t : runtime->scene()->find_objects_of_type<ui::Text>()) {
            const ui::CanvasRect r = t->rect();
            const glm::vec2 lo = v.canvas_to_window(r.min), hi = v.canvas_to_window(r.min + r.size);
            if (t->live() && t->effective_opacity() > 0.99f && t->color().a > 0.99f && !t->text().empty() &&
                t->font_size() >= 30.f && lo.x >= 0.f && lo.y >= 0.f && hi.x <= kSize.x && hi.y <= kSize.y)
                return t;
        }
        return nullptr;
    }
    /// The pixels of the label's rectangle, row after row.
    std::vector<Uint32> pixels_of(const ui::Text& t) {
        const Viewport v = Viewport::fit(kSize);
        const ui::CanvasRect r = t.rect();
        const glm::ivec2 lo(v.canvas_to_window(r.min)), hi(v.canvas_to_window(r.min + r.size));
        std::vector<Uint32> out;
        for (int y = lo.y; y < hi.y; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              y * surface->pitch);
            out.insert(out.end(), row + lo.x, row + hi.x);
        }
        return out;
    }
    static long differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        long n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }
};

TEST_F(TextTextures, AFrameThatChangesNothingMakesNoTexture) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        open(c);
        draw(); // the first frame makes them
        const std::size_t kept = textures().drawn_count(renderer);
        EXPECT_GT(kept, 0u) << "the labels' text is kept";
        const std::uint64_t made = ui::UiPainter::textures_made();
        for (int i = 0; i < 5; ++i)
            draw();
        EXPECT_EQ(ui::UiPainter::textures_made() - made, 0u);
        EXPECT_EQ(textures().drawn_count(renderer), kept);
    }
}

TEST_F(TextTextures, AChangedTextOrColourIsDrawnChangedAndTheOldTextComesBack) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        open(c);
        ui::Text* label = a_label();
        ASSERT_NE(label, nullptr);
        const std::string was = label->text();
        draw();
        const std::vector<Uint32> before = pixels_of(*label);

        label->set_text(was + " 42");
        draw();
        const std::vector<Uint32> changed = pixels_of(*label);
        EXPECT_GT(differing(before, changed), 50) << "\"" << was << "\" became \"" << was << " 42\"";

        const glm::vec4 colour = label->color();
        label->set_color({0.1f, 1.f, 0.2f, 1.f});
        draw();
        EXPECT_GT(differing(changed, pixels_of(*label)), 50) << "a new colour";
        label->set_color(colour);

        label->set_text(was);
        draw();
        EXPECT_EQ(differing(before, pixels_of(*label)), 0) << "the old text, drawn again";
    }
}

TEST_F(TextTextures, ACountdownHoldsOnlyItsCurrentTextAndALabelThatGoesFreesIts) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        open(c);
        ui::Text* label = a_label();
        ASSERT_NE(label, nullptr);
        draw();
        const std::size_t kept = textures().drawn_count(renderer);
        const std::uint64_t made = ui::UiPainter::textures_made();
        for (int left = 40; left > 0; --left) {
            label->set_text(std::to_string(left));
            draw();
            ASSERT_EQ(textures().drawn_count(renderer), kept) << left << " left";
        }
        EXPECT_GE(ui::UiPainter::textures_made() - made, 40u) << "each new text drawn";

        // Without it, its texture (and, with copies, its tinted copy) goes with the next frame.
        runtime->scene()->remove(label->object());
        runtime->frame(1.0 / 60.0);
        draw();
        EXPECT_EQ(textures().drawn_count(renderer), kept - (c.copies ? 2u : 1u));
    }
}

} // namespace
} // namespace sk::game
