// The local advert as the game draws it: the death screen's rewarded advert, two seconds in, over
// the arena, on a software frame. With SK_PICTURES_DIR set, the frame is also written there as
// advert.png (the picture in docs/ comes from here).
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/draw_frame.h"
#include "engine/render/painter.h"
#include "engine/render/png_file.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/advert_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/fonts.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/ad_parts.h"
#include "game/scenes/scenes.h"
#include "tests/game/ads/ads_scene.h"

namespace sk::game {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class AdvertPictures : public ads_test::AdsScene {
  protected:
    void SetUp() override {
        AdsScene::SetUp();
        register_world_pass(*runtime);
        ui::install_ui(*runtime);
        content::register_art(runtime->service<TextureRegistry>());
        register_scenes(*runtime);
    }
    SurfacePtr draw() {
        SurfacePtr surface = make_surface(kWidth, kHeight);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
        draw_frame(*runtime, r, {kWidth, kHeight});
        SDL_RenderPresent(r);
        runtime->service<TextureRegistry>().release(r);
        SDL_DestroyRenderer(r);
        return surface;
    }
    static SDL_Color at(SDL_Surface* s, int x, int y) {
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        SDL_Color c{};
        SDL_GetRGBA(pixel, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    static long changed(SDL_Surface* a, SDL_Surface* b) {
        long n = 0;
        for (int y = 0; y < a->h; y += 2)
            for (int x = 0; x < a->w; x += 2) {
                const SDL_Color p = at(a, x, y), q = at(b, x, y);
                n += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return n;
    }
};

TEST_F(AdvertPictures, TheDeathScreensRewardedAdvertCoversTheArena) {
    ASSERT_TRUE(runtime->service<ui::Fonts>().available()) << "fonts-dejavu-core is a build dependency";
    runtime->load_scene(kArenaScene);
    seconds(1.0);
    for (int i = 0; i < 12; ++i)
        record().PointScript->PointUp();
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    seconds(1.0);
    ads().finish_loading();
    frame();
    SurfacePtr death = draw();

    Object& watch = *scene().find(kDoubleEarningsButton, true);
    ASSERT_TRUE(watch.get<ui::Button>()->interactable());
    watch.get<ui::Button>()->click();
    seconds(2.0);
    ASSERT_NE(ads().showing(), nullptr);
    SurfacePtr advert = draw();

    // The panel covers the whole canvas: nearly every pixel differs from the death screen.
    EXPECT_GT(changed(death.get(), advert.get()), (kWidth / 2) * (kHeight / 2) * 8 / 10);
    // Its close button (light) at the top right, its backdrop (dark) at the corners.
    const ui::CanvasRect close = ui::advert_button_rect(AdKind::Rewarded);
    const SDL_Color button =
        at(advert.get(), static_cast<int>(close.min.x) + 20, static_cast<int>(close.center().y));
    EXPECT_GT(button.r + button.g + button.b, 600);
    const SDL_Color corner = at(advert.get(), 10, kHeight - 10);
    EXPECT_LT(corner.r + corner.g + corner.b, 90);

    if (const char* dir = std::getenv("SK_PICTURES_DIR")) {
        ASSERT_TRUE(write_png(advert.get(), std::filesystem::path(dir) / "advert.png"));
    }
}

} // namespace
} // namespace sk::game
