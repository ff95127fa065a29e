// The advert offer screen's two states and its close a game second after the thanks.
#include "game/ads/AdsScreen.h"
#include "tests/game/ads/ads_scene.h"

namespace sk::game {
namespace {

// Scene 1 here holds no AdManager, so the inherited load(), manager() and ads() cannot be used;
// the tests advance it with frame() and seconds() alone.
class OfferScreen : public ads_test::AdsScene {
  protected:
    void SetUp() override {
        AdsScene::SetUp();
        // Registered before load_scene(1), so that this builder runs in place of the reduced scene
        // 1; it also fills the screen pointer the tests use.
        runtime->register_scene(1, "Shop", [this](Scene& s) {
            s.create("HighScore").add<HighScore>();
            Object& o = s.create("ADScreen");
            auto& anim = o.add<Animator>();
            anim.state("Idle");
            anim.state("AdScreenAnim");
            screen = &o.add<AdsScreen>();
            for (const char* name : {"Offer", "WatchButton"})
                screen->ToDisable.push_back(&s.create(name, &o));
            for (const char* name : {"Thanks", "Confetti"})
                screen->ToOpen.push_back(&s.create(name, &o));
        });
        runtime->load_scene(1);
        frame();
    }
    // Reads each object's own active flag, in list order, so a failure shows which entry differs.
    std::vector<bool> shown(const std::vector<Object*>& list) const {
        std::vector<bool> out;
        for (Object* o : list)
            out.push_back(o->active_self());
        return out;
    }
    Animator& anim() const { return *screen->object().get<Animator>(); }

    AdsScreen* screen = nullptr;
    // One entry per object in each list, so a name added to the scene needs another entry here.
    const std::vector<bool> on{true, true}, off{false, false};
};

TEST_F(OfferScreen, TheThanksStateClosesTheScreenOneGameSecondLaterAndTheOfferComesBack) {
    screen->ScreenStart();
    EXPECT_EQ(shown(screen->ToDisable), on);
    EXPECT_EQ(shown(screen->ToOpen), off);

    screen->Greetings();
    EXPECT_EQ(shown(screen->ToDisable), off);
    EXPECT_EQ(shown(screen->ToOpen), on);
    EXPECT_NE(anim().current_state(), "AdScreenAnim");
    // 15 frames of 0.0625 s; the next one makes 16, exactly 1 s with no rounding.
    seconds(0.9375);
    EXPECT_NE(anim().current_state(), "AdScreenAnim") << "not before the second is out";
    seconds(0.0625);
    EXPECT_EQ(anim().current_state(), "AdScreenAnim");

    screen->ScreenStart();
    EXPECT_EQ(shown(screen->ToDisable), on);
    EXPECT_EQ(shown(screen->ToOpen), off);
}

TEST_F(OfferScreen, TheCloseWaitsWhileAnAdvertHasGameTimeStopped) {
    screen->Greetings();
    runtime->clock().set_time_scale(0.f);
    // 48 frames pass but add no game time, so a wait counted in real seconds would fail here.
    seconds(3.0);
    EXPECT_NE(anim().current_state(), "AdScreenAnim");
    runtime->clock().set_time_scale(1.f);
    // The whole second is still due, since none of it ran while stopped.
    seconds(1.0);
    EXPECT_EQ(anim().current_state(), "AdScreenAnim");
}

} // namespace
} // namespace sk::game
