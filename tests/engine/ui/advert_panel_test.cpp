// The local advert on screen: drawn over everything while it shows, its button answering taps,
// clicks and keys, and every other press kept from the game under it.
#include "tests/engine/ui/ui_harness.h"

#include "engine/platform/ad_service.h"
#include "engine/platform/local_ad_service.h"
#include "engine/ui/advert_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/fonts.h"

namespace sk::ui::testing {
namespace {

// Keeps the results in order of arrival, so a test can check both how many adverts ended and how
// each one did.
class Finished : public AdListener {
  public:
    std::vector<AdResult> results;
    void on_ad_finished(const std::string&, AdResult r) override { results.push_back(r); }
};

// Holds both sides of a press: clicks counts what reached the game's button, and ads->showing()
// tells whether the advert is still up. Most checks here compare the two.
class AdvertPanel : public UiHarness {
  protected:
    // A full-canvas button under the advert, as a scene's buttons would be.
    void with_scene() {
        start([this](Scene& s) {
            Object& o = s.create("Under");
            under = &o.add<Button>();
            // The drawing test recognises this green in the pixels to tell whether the button is
            // covered.
            under->set_color({0.f, 0.8f, 0.f, 1.f});
            under->stretch();
            under->on_click().add([this] { ++clicks; });
        });
        LocalAdsConfig config;
        config.placements = {
            {.id = "rewarded", .kind = AdKind::Rewarded, .seconds = 4.f},
            {.id = "skippable", .kind = AdKind::Skippable, .seconds = 4.f, .skip_after = 1.f}};
        // With no loading time an advert can be shown right after the single frame at the end of
        // this setup.
        config.load_seconds = 0.f;
        auto owned = std::make_unique<LocalAdService>(config);
        // The plain pointer is taken before the move hands the service to the runtime. It does not
        // own the service.
        ads = owned.get();
        install_advertising(runtime(), std::move(owned));
        install_advert_panel(runtime());
        install_advert_panel(runtime()); // a second call changes nothing
        ads->initialize("id", false);
        ads->add_listener(finished);
        frame();
    }
    void show(const char* placement) {
        ads->show(placement);
        frame();
        ASSERT_NE(ads->showing(), nullptr);
    }
    void frames_for(double s) {
        // The added half rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one: 1.0 s gives 60 frames.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i)
            frame();
    }
    // Only queues the key press. The caller has to run a frame before looking at its effect.
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        push(e);
    }
    void click(glm::vec2 canvas) {
        // Press and release are queued together and handled within one frame.
        mouse(SDL_MOUSEBUTTONDOWN, canvas);
        mouse(SDL_MOUSEBUTTONUP, canvas);
        frame();
    }

    Button* under = nullptr;
    int clicks = 0;
    LocalAdService* ads = nullptr;
    Finished finished;
};

TEST_F(AdvertPanel, PressesGoToTheGameOnlyWhileNoAdvertShows) {
    with_scene();
    const glm::vec2 middle{960.f, 540.f};
    click(middle);
    // The extra frame gives a click that arrives late the chance to be counted, which matters most
    // below, where none may come.
    frame();
    EXPECT_EQ(clicks, 1) << "no advert: the panel takes nothing";

    show("skippable");
    click(middle);
    frame();
    EXPECT_EQ(clicks, 1) << "the advert covers the button";
    EXPECT_NE(ads->showing(), nullptr);
    // The covered button must not even have taken the press, whether or not a click would have
    // followed.
    EXPECT_FALSE(under->pressed());
}

TEST_F(AdvertPanel, TheSkipButtonAnswersOnceOfferedAndOnlyOnIt) {
    with_scene();
    show("skippable");
    // Taken from the panel's own layout function, so the test follows the button if the layout
    // moves.
    const glm::vec2 skip = advert_button_rect(AdKind::Skippable).center();
    click(skip);
    frame();
    EXPECT_NE(ads->showing(), nullptr) << "not offered in the first second";
    // Sixty more frames on top of the few already run pass the one second of skip_after, yet stay
    // well short of the advert's four seconds.
    frames_for(1.0);
    ASSERT_TRUE(ads->showing()->button_offered());
    click({300.f, 300.f});
    EXPECT_NE(ads->showing(), nullptr) << "a press beside the button";
    // Down on the button, up beside it: slid off, no skip.
    mouse(SDL_MOUSEBUTTONDOWN, skip);
    mouse(SDL_MOUSEBUTTONUP, {300.f, 300.f});
    frame();
    EXPECT_NE(ads->showing(), nullptr);
    click(skip);
    EXPECT_EQ(ads->showing(), nullptr);
    // One more frame runs before the results are read, so the check does not depend on the
    // listener being called in the same frame that closes the advert.
    frame();
    EXPECT_EQ(finished.results, std::vector<AdResult>{AdResult::Skipped});
    // None of the four presses, on the skip button or beside it, reached the button that fills the
    // canvas underneath.
    EXPECT_EQ(clicks, 0);
}

TEST_F(AdvertPanel, TheCloseButtonTakesAFingerAndTheKeysDoWhatTheButtonDoes) {
    with_scene();
    show("rewarded");
    const glm::vec2 close = advert_button_rect(AdKind::Rewarded).center();
    // Down and up carry the same finger id, which makes them one press. Closing this early, long
    // before the four seconds are over, counts as Skipped and not as Finished.
    finger(SDL_FINGERDOWN, 7, close);
    finger(SDL_FINGERUP, 7, close);
    frame();
    EXPECT_EQ(ads->showing(), nullptr);

    frame();
    show("rewarded");
    key(SDLK_SPACE);
    frame();
    EXPECT_EQ(ads->showing(), nullptr);
    frame();
    EXPECT_EQ(finished.results, (std::vector<AdResult>{AdResult::Skipped, AdResult::Skipped}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(AdvertPanel, IsDrawnOverTheWholeCanvasWhileAnAdvertShows) {
    with_scene();
    ASSERT_TRUE(runtime().service<Fonts>().available()) << "fonts-dejavu-core is a build dependency";
    // Half the size of the 1920x1080 canvas, so positions in canvas units are halved to get
    // pixels.
    Canvas canvas({960, 540});
    ASSERT_TRUE(canvas.ok()) << SDL_GetError();
    const auto green = [&](int x, int y) {
        const SDL_Color c = canvas.at(x, y);
        return c.g > 150 && c.r < 60 && c.b < 60;
    };
    // Shows first that the probe point is green without an advert. Otherwise the checks for "not
    // green" below could pass for the wrong reason.
    canvas.draw(runtime());
    EXPECT_TRUE(green(20, 520)) << "the scene's green button fills the canvas";

    show("skippable");
    canvas.draw(runtime());
    for (auto [x, y] : {std::pair{20, 520}, std::pair{480, 20}, std::pair{940, 270}})
        EXPECT_FALSE(green(x, y)) << x << "," << y << ": covered";
    // The skip button's place, in pixels of this half-size canvas.
    const CanvasRect b = advert_button_rect(AdKind::Skippable);
    const int bx0 = static_cast<int>(b.min.x / 2.f), by0 = static_cast<int>(b.min.y / 2.f);
    const int bx1 = static_cast<int>(b.max().x / 2.f), by1 = static_cast<int>(b.max().y / 2.f);
    // Counted while the advert is up but the button is not yet offered, so that whatever is
    // already bright in that place is not credited to the button.
    const int before = canvas.lit(bx0, by0, bx1, by1, 200);
    frames_for(1.0);
    canvas.draw(runtime());
    const int offered = canvas.lit(bx0, by0, bx1, by1, 200);
    // The increase has to exceed half the button's area, which asks for a filled light shape
    // rather than a line of text.
    EXPECT_GT(offered, before + (bx1 - bx0) * (by1 - by0) / 2) << "the light skip button shows once offered";
    // Text on the stage: the countdown and the captions.
    EXPECT_GT(canvas.lit(80, 235, 880, 290, 200), 500);

    ads->end_advert(AdResult::Finished);
    // No frame() is called between ending the advert and drawing, so the panel must be gone by the
    // very next draw.
    canvas.draw(runtime());
    EXPECT_TRUE(green(20, 520)) << "gone with the advert";
}

} // namespace
} // namespace sk::ui::testing
