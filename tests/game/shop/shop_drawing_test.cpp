// The shop as the window draws it, with fingers as the touch screen reports them: a swipe across
// the screen brings the guns into view, each in its card with its catalogue picture.
#include <SDL.h>

#include <string>

#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/image.h"
#include "game/content/art.h"
#include "game/progress/shop_goods.h"
#include "tests/game/shop/shop_touch.h"

namespace sk::game::shop_test {
namespace {

class ShopDrawing : public ShopTouch {
  protected:
    void SetUp() override {
        ShopTouch::SetUp();
        register_world_pass(*runtime);
        content::register_art(runtime->service<TextureRegistry>());
        open(DataClass{});
    }

    SurfacePtr draw() {
        SurfacePtr surface = make_surface(1920, 1080);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
        EXPECT_NE(r, nullptr) << SDL_GetError();
        draw_frame(*runtime, r, {1920, 1080});
        SDL_RenderPresent(r);
        runtime->service<TextureRegistry>().release(r);
        SDL_DestroyRenderer(r);
        return surface;
    }

    /// The share of the rectangle's pixels that differ clearly from its top left pixel.
    static double drawn_share(SDL_Surface* s, const ui::CanvasRect& rect) {
        const auto pixel = [s](int x, int y) {
            return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        };
        const int x0 = static_cast<int>(rect.min.x), y0 = static_cast<int>(rect.min.y);
        const int x1 = static_cast<int>(rect.max().x), y1 = static_cast<int>(rect.max().y);
        if (x0 < 0 || y0 < 0 || x1 > s->w || y1 > s->h || x1 <= x0 || y1 <= y0)
            return 0.0;
        const Uint8* ground = pixel(x0, y0);
        long differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Uint8* p = pixel(x, y);
                int worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(p[c] - ground[c]));
                differ += worst > 40 ? 1 : 0;
            }
        return static_cast<double>(differ) / static_cast<double>((x1 - x0) * (y1 - y0));
    }
    ui::CanvasRect picture_rect(std::string_view gun) const {
        return child(std::string(gun) + "Card", "Picture").get<ui::Image>()->rect();
    }
};

TEST_F(ShopDrawing, ASwipeBringsTheGunsIntoViewWithTheirPictures) {
    const ui::CanvasRect uzi_before = picture_rect("Uzi");
    EXPECT_GE(uzi_before.min.x, 1920.f) << "the guns wait to the right of the screen";

    // Across a card, from right to left: the page turns and the card's button is not bought.
    const float coins = record().CurrentCoins;
    flick({1250.f, 820.f}, {700.f, 820.f}, 2);
    EXPECT_EQ(pages().page(), 1);
    EXPECT_EQ(record().CurrentCoins, coins);
    EXPECT_FALSE(offer_shown()) << "a tap on the short balance would have opened it";
    frames(40);

    SurfacePtr frame = draw();
    // The four cheapest guns, on the second page.
    int shown = 0;
    for (const GunGood& g : kUnlockableGuns) {
        const ui::CanvasRect r = picture_rect(g.name);
        if (r.min.x < 0.f || r.max().x > 1920.f)
            continue;
        ++shown;
        EXPECT_GT(drawn_share(frame.get(), r), 0.08) << g.name << " has its picture drawn";
    }
    EXPECT_EQ(shown, 4);
    EXPECT_LT(child("HealthCard", "Icon").get<ui::Text>()->rect().max().x, 0.f) << "the upgrades went left";
}

} // namespace
} // namespace sk::game::shop_test
