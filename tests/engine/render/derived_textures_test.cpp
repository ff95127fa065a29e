// The copies a software renderer keeps in the registry: found again under their key for their
// renderer only, gone with the renderer and with any change of pictures, and past a budget the
// least recently used go first.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/render/texture_registry.h"
#include "tests/engine/render/render_test_support.h"

namespace sk {
namespace {

SDL_Texture* texture(SDL_Renderer* r, int w = 4, int h = 4) {
    return SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
}

TEST(DerivedTextures, KeptPerRendererUntilItGoes) {
    test::Frame one(8, 8), two(8, 8);
    TextureRegistry reg;
    EXPECT_TRUE(draws_in_software(one.renderer()));
    EXPECT_TRUE(reg.copies_for(one.renderer()));
    reg.set_software_copies(false);
    EXPECT_FALSE(reg.copies_for(one.renderer()));
    reg.set_software_copies(true);

    SDL_Texture* a = texture(one.renderer());
    reg.keep_derived("a 4x4", one.renderer(), a);
    EXPECT_EQ(reg.derived("a 4x4", one.renderer()), a);
    EXPECT_EQ(reg.derived("a 4x4", two.renderer()), nullptr);
    EXPECT_EQ(reg.derived("b 4x4", one.renderer()), nullptr);
    // Kept again under the same key, the new one replaces it.
    SDL_Texture* b = texture(one.renderer());
    reg.keep_derived("a 4x4", one.renderer(), b);
    EXPECT_EQ(reg.derived("a 4x4", one.renderer()), b);
    EXPECT_EQ(reg.derived_count(one.renderer()), 1u);
    reg.release(one.renderer());
    EXPECT_EQ(reg.derived("a 4x4", one.renderer()), nullptr);
    EXPECT_EQ(reg.derived_count(one.renderer()), 0u);
}

// What a label's text is kept in: for as long as frames ask for it, whatever the count of frames
// a text that changes makes, and gone with the renderer.
TEST(DrawnTextures, KeptWhileFramesAskForThemGoneAtTheEndOfAFrameThatDoesNot) {
    test::Frame one(8, 8), two(8, 8);
    TextureRegistry reg;
    SDL_Texture* score = texture(one.renderer());
    reg.keep_drawn("text 40 Score 1", one.renderer(), score);
    reg.keep_drawn("text 40 Time 9", one.renderer(), texture(one.renderer()));
    reg.keep_drawn("text 40 Score 1", two.renderer(), texture(two.renderer()));
    reg.end_drawn_frame(one.renderer());
    EXPECT_EQ(reg.drawn_count(one.renderer()), 2u) << "both drawn in the frame that kept them";
    // A countdown: every frame a new text, the score asked for again.
    for (int left = 8; left >= 0; --left) {
        EXPECT_EQ(reg.drawn("text 40 Score 1", one.renderer()), score);
        reg.keep_drawn("text 40 Time " + std::to_string(left), one.renderer(), texture(one.renderer()));
        reg.end_drawn_frame(one.renderer());
        EXPECT_EQ(reg.drawn_count(one.renderer()), 2u) << left;
    }
    EXPECT_EQ(reg.drawn("text 40 Time 9", one.renderer()), nullptr);
    EXPECT_NE(reg.drawn("text 40 Time 0", one.renderer()), nullptr);
    reg.end_drawn_frame(one.renderer()); // the score not drawn: its label went
    EXPECT_EQ(reg.drawn("text 40 Score 1", one.renderer()), nullptr);
    EXPECT_EQ(reg.drawn_count(one.renderer()), 1u);
    reg.end_drawn_frame(one.renderer());
    EXPECT_EQ(reg.drawn_count(one.renderer()), 0u);
    // The other renderer's frames are its own.
    EXPECT_EQ(reg.drawn_count(two.renderer()), 1u);
    reg.release(two.renderer());
    EXPECT_EQ(reg.drawn_count(two.renderer()), 0u);
}

TEST(DrawnTextures, WithoutFrameEndsTheCountStaysBounded) {
    test::Frame one(8, 8);
    TextureRegistry reg;
    for (int i = 0; i < 2000; ++i)
        reg.keep_drawn("text " + std::to_string(i), one.renderer(), texture(one.renderer()));
    EXPECT_LE(reg.drawn_count(one.renderer()), 513u);
    EXPECT_NE(reg.drawn("text 1999", one.renderer()), nullptr);
    reg.release(one.renderer());
}

TEST(DerivedTextures, AReplacedPictureDropsThemANewOneDoesNot) {
    test::Frame one(8, 8);
    TextureRegistry reg;
    reg.add("ground", test::two_tone(4, 4, 0x00FF00, 0x0000FF, true));
    reg.keep_derived("tiles ground", one.renderer(), texture(one.renderer()));
    reg.add("ui.disc", test::two_tone(4, 4, 0xFFFFFF, 0xFFFFFF, true));
    EXPECT_NE(reg.derived("tiles ground", one.renderer()), nullptr);
    reg.add("ground", test::two_tone(4, 4, 0xFF0000, 0x0000FF, true));
    EXPECT_EQ(reg.derived("tiles ground", one.renderer()), nullptr);
    reg.release(one.renderer());
}

TEST(DerivedTextures, PastTheBudgetTheLeastRecentlyUsedGo) {
    test::Frame one(8, 8);
    TextureRegistry reg;
    // A copy asked for every frame (the backdrop) outlives a stream of new ones (a fade's).
    SDL_Texture* backdrop = texture(one.renderer());
    reg.keep_derived("backdrop", one.renderer(), backdrop);
    std::size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string key = "fade " + std::to_string(i);
        reg.keep_derived(key, one.renderer(), texture(one.renderer()));
        EXPECT_NE(reg.derived(key, one.renderer()), nullptr) << "the newest is kept";
        EXPECT_EQ(reg.derived("backdrop", one.renderer()), backdrop) << i;
        most = std::max(most, reg.derived_count(one.renderer()));
    }
    EXPECT_LE(most, 256u);
    EXPECT_EQ(reg.derived("fade 0", one.renderer()), nullptr);
    EXPECT_NE(reg.derived("fade 599", one.renderer()), nullptr);
    reg.release(one.renderer());

    // 32 MB each: the sixth passes the budget, and the oldest go until a quarter of it is free.
    for (int i = 1; i <= 5; ++i)
        reg.keep_derived("big " + std::to_string(i), one.renderer(), texture(one.renderer(), 2048, 4096));
    EXPECT_EQ(reg.derived_count(one.renderer()), 5u);
    EXPECT_NE(reg.derived("big 1", one.renderer()), nullptr);
    reg.keep_derived("big 6", one.renderer(), texture(one.renderer(), 2048, 4096));
    EXPECT_EQ(reg.derived_count(one.renderer()), 3u);
    for (const char* kept : {"big 1", "big 5", "big 6"})
        EXPECT_NE(reg.derived(kept, one.renderer()), nullptr) << kept;
    reg.release(one.renderer());
}

TEST(DerivedTextures, ScaledCopiesCarryTheTint) {
    test::Frame one(8, 8);
    TextureRegistry reg;
    reg.add("white", test::two_tone(2, 2, 0xFFFFFF, 0xFFFFFF, true));
    SDL_Texture* src = reg.texture("white", one.renderer());
    SDL_Texture* copy = make_scaled_copy(one.renderer(), src, nullptr, 6, 6, SDL_Color{255, 128, 0, 64});
    ASSERT_NE(copy, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 6);
    // Copied plainly over the frame, it shows its colour and opacity.
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(one.renderer(), copy, nullptr, nullptr);
    SDL_RenderPresent(one.renderer());
    const test::Rgba p = one.at(4, 4);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 128);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 64);
    // The source keeps its own state.
    SDL_BlendMode blend;
    Uint8 r, g, b;
    SDL_GetTextureBlendMode(src, &blend);
    SDL_GetTextureColorMod(src, &r, &g, &b);
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(r + g + b, 3 * 255);
    SDL_DestroyTexture(copy);
    reg.release(one.renderer());
}

} // namespace
} // namespace sk
