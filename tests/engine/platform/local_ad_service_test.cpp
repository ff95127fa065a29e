// The local advertising service as the runtime drives it: loads and countdowns in real time (so
// they run at game time scale 0), the skip and close buttons, failures, and notifications that
// come only from the frame and never reach a listener that has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/local_ad_service.h"

namespace sk {
namespace {

// A sixteenth of a second, so half a second is 8 frames and 0.4375 is 7. Sums of such steps carry
// no rounding error, which lets a test stand exactly one frame before a limit and then step onto
// it.
constexpr double kFrame = 0.0625; // real seconds a frame, exact in binary; every figure below is whole frames

// One notification as the listener got it. The ready, started and error entries carry no result of
// their own, so they keep the default Failed, and expected values that leave the result out still
// compare equal.
struct Heard {
    std::string what;
    std::string text;
    AdResult result = AdResult::Failed;
    bool operator==(const Heard&) const = default;
};

// Lets a failed comparison print the entries in words; the result appears as its enum number.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.what << "(" << h.text << ", " << static_cast<int>(h.result) << ")";
}

// Logs what the service says in the order it arrives, and can run a test's own code from inside a
// notification.
class Recorder : public AdListener {
  public:
    std::vector<Heard> heard;
    std::function<void()> on_any;
    void on_ad_ready(const std::string& p) override { note({"ready", p}); }
    void on_ad_started(const std::string& p) override { note({"started", p}); }
    void on_ad_error(const std::string& m) override { note({"error", m}); }
    void on_ad_finished(const std::string& p, AdResult r) override { note({"finished", p, r}); }
    std::vector<Heard> finished() const {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.what == "finished")
                out.push_back(h);
        return out;
    }
    std::size_t count(const std::string& what) const {
        std::size_t n = 0;
        for (const Heard& h : heard)
            n += h.what == what;
        return n;
    }

  private:
    // The entry goes into the log before on_any runs, so a callback may read heard.back() to learn
    // what it was called for.
    void note(Heard h) {
        heard.push_back(std::move(h));
        if (on_any)
            on_any();
    }
};

class LocalAds : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.register_scene(0, "empty", [](Scene&) {});
        runtime.load_scene(0);
        LocalAdsConfig config;
        config.placements = {
            {.id = "rewarded", .kind = AdKind::Rewarded, .seconds = 3.f},
            {.id = "skippable", .kind = AdKind::Skippable, .seconds = 2.f, .skip_after = 1.f}};
        config.load_seconds = 0.5f;
        // The raw pointer is taken before ownership moves to the runtime. It stays usable for as
        // long as the runtime keeps the service, and the two checks below confirm that the
        // installed service is this same object.
        auto owned = std::make_unique<LocalAdService>(config);
        ads = owned.get();
        EXPECT_EQ(&install_advertising(runtime, std::move(owned)), ads);
        EXPECT_EQ(find_advertising(runtime), ads);
        ads->add_listener(listener);
        // Adverts run on real time: the game's clock stays stopped throughout.
        runtime.clock().set_time_scale(0.f);
    }
    // Rounds to the nearest whole number of frames: 0.4375 / 0.0625 + 0.5 is 7.5, cut to 7. Time
    // passes in the runtime only through these frames.
    void seconds(double s) {
        const int n = static_cast<int>(s / kFrame + 0.5);
        for (int i = 0; i < n; ++i)
            runtime.frame(kFrame);
    }
    // Brings both placements through their first load and empties the log, so a test starts from
    // silence. The assertion leaves this helper alone, not the test that called it.
    void ready() {
        ads->initialize("1234567", false);
        seconds(0.5);
        ASSERT_TRUE(ads->is_ready("rewarded"));
        listener.heard.clear();
    }

    Runtime runtime;
    LocalAdService* ads = nullptr;
    Recorder listener;
};

TEST_F(LocalAds, PlacementsBecomeReadyAShortRealLoadAfterInitialiseAndSayItOnce) {
    seconds(1.0);
    EXPECT_FALSE(ads->is_ready("rewarded")) << "nothing loads before initialise";
    ads->initialize("1234567", true);
    EXPECT_TRUE(ads->initialized());
    EXPECT_EQ(ads->game_id(), "1234567");
    EXPECT_TRUE(ads->test_mode());
    // Seven frames, one short of the half second a load takes. The single frame after the checks
    // is the eighth, and completes both loads together.
    seconds(0.4375);
    EXPECT_FALSE(ads->is_ready("rewarded"));
    EXPECT_FALSE(ads->is_ready("skippable"));
    EXPECT_TRUE(listener.heard.empty());
    seconds(kFrame);
    EXPECT_TRUE(ads->is_ready("rewarded"));
    EXPECT_TRUE(ads->is_ready("skippable"));
    EXPECT_FALSE(ads->is_ready("banner")) << "an unknown placement is never ready";
    // Both come ready in the same frame, so the order here is that of the placements in the
    // configuration.
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{"ready", "rewarded"}, {"ready", "skippable"}}));
    EXPECT_DOUBLE_EQ(runtime.clock().time(), 0.0) << "game time stood still throughout";

    // Every scene's manager initialises again: the service keeps what it has.
    ads->initialize("other", false);
    // Twice the load time: had the second call started the loads over, two more ready entries
    // would be in the log by now.
    seconds(1.0);
    EXPECT_EQ(ads->game_id(), "1234567");
    EXPECT_TRUE(ads->is_ready("rewarded"));
    EXPECT_EQ(listener.count("ready"), 2u);
}

TEST_F(LocalAds, AnAdvertThatRunsItsCourseFinishesThenItsPlacementLoadsAgain) {
    ready();
    ads->show("skippable");
    EXPECT_TRUE(listener.heard.empty()) << "notifications come from the frame, not from show";
    // The advert holds the screen as soon as show returns, although its started notification still
    // waits for a frame.
    ASSERT_NE(ads->showing(), nullptr);
    EXPECT_EQ(ads->showing()->placement->id, "skippable");
    EXPECT_FALSE(ads->is_ready("rewarded")) << "one advert at a time";
    seconds(kFrame);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{"started", "skippable"}}));
    // The seconds left are rounded up: after one frame 1.9375 remain and read as 2. After another
    // full second 0.9375 remain and read as 1.
    EXPECT_EQ(ads->showing()->seconds_left(), 2);
    seconds(1.0);
    EXPECT_EQ(ads->showing()->seconds_left(), 1);
    // 1 + 16 + 14 frames make 1.9375 seconds, so the advert's 2 seconds end on the very next
    // frame, and that frame also delivers the finished notification.
    seconds(0.875);
    ASSERT_NE(ads->showing(), nullptr) << "one frame to go";
    seconds(kFrame);
    EXPECT_EQ(ads->showing(), nullptr);
    EXPECT_EQ(listener.finished(), (std::vector<Heard>{{"finished", "skippable", AdResult::Finished}}));
    // This placement was loaded all along and was held back only by the advert on screen, so it
    // needs no new load.
    EXPECT_TRUE(ads->is_ready("rewarded"));
    EXPECT_FALSE(ads->is_ready("skippable")) << "its next advert loads";
    seconds(0.5);
    EXPECT_TRUE(ads->is_ready("skippable"));
    EXPECT_EQ(listener.heard.back(), (Heard{"ready", "skippable"}));
}

// The skippable advert offers its button from exactly 1 second on, while the rewarded one, which
// sets no skip_after, offers it from the first frame. The rewarded case at 2.875 stops two frames
// before the end, so the frame that delivers the result cannot also complete the advert.
TEST_F(LocalAds, TheButtonSkipsOnlyOnceOfferedAndAnEarlyCloseOfTheRewardedOneIsASkip) {
    struct Case {
        const char* placement;
        double after; // real seconds into the advert when the button is pressed
        bool offered;
    };
    const Case cases[] = {
        {"skippable", 0.5, false},  {"skippable", 1.0, true},  {"skippable", 1.5, true},
        {"rewarded", 0.0625, true}, {"rewarded", 2.875, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement << " at " << c.after);
        ads->finish_loading();
        // The service lives through all the cases. From the second pass on this call changes
        // nothing, and the half second that follows leaves time for a load; the log is cleared so
        // that each case counts its own endings.
        ads->initialize("1234567", false);
        seconds(0.5);
        listener.heard.clear();
        ads->show(c.placement);
        seconds(c.after);
        ASSERT_NE(ads->showing(), nullptr);
        EXPECT_EQ(ads->showing()->button_offered(), c.offered);
        // A press before the button is offered returns false and leaves the advert running; an
        // accepted one ends it, and the result follows with the next frame.
        EXPECT_EQ(ads->press_button(), c.offered);
        seconds(kFrame);
        if (c.offered)
            EXPECT_EQ(listener.finished(),
                      (std::vector<Heard>{{"finished", c.placement, AdResult::Skipped}}));
        else
            EXPECT_TRUE(listener.finished().empty());
        // Whatever happened, the advert comes to an end, and only one.
        seconds(3.0);
        EXPECT_EQ(ads->showing(), nullptr);
        EXPECT_EQ(listener.finished().size(), 1u);
        EXPECT_FALSE(ads->press_button());
    }
}

// A refused show normally reports an error and then a Failed ending, so a caller waiting for the
// end is not left hanging. While another advert is on screen the ending is left out, since it
// could be taken for the end of that one.
TEST_F(LocalAds, ShowsThatCannotBeServedFailAndNeverEndTheAdvertOnScreen) {
    ads->show("rewarded");
    seconds(kFrame);
    ASSERT_EQ(listener.heard.size(), 2u) << "before initialise";
    EXPECT_EQ(listener.heard[0].what, "error");
    // Both entries arrive in one frame, the error first. The tests check its kind but not its
    // wording, which leaves the text free to change.
    EXPECT_EQ(listener.heard[1], (Heard{"finished", "rewarded", AdResult::Failed}));

    ready();
    ads->show("banner");
    seconds(kFrame);
    ASSERT_EQ(listener.heard.size(), 2u) << "an unknown placement";
    EXPECT_EQ(listener.heard[0].what, "error");
    EXPECT_EQ(listener.heard[1], (Heard{"finished", "banner", AdResult::Failed}));

    listener.heard.clear();
    ads->show("rewarded");
    ads->show("skippable");
    seconds(kFrame);
    // The second show only reports; the advert on screen keeps its own ending.
    ASSERT_EQ(listener.heard.size(), 2u);
    // Notifications go out in the order their causes happened: the first show's start, then the
    // second show's error.
    EXPECT_EQ(listener.heard[0], (Heard{"started", "rewarded"}));
    EXPECT_EQ(listener.heard[1].what, "error");
    EXPECT_EQ(ads->showing()->placement->id, "rewarded");

    listener.heard.clear();
    // The screen is free at once, while the error and the ending wait for the frame. With nothing
    // showing, both this call and end_advert return false and queue nothing.
    EXPECT_TRUE(ads->fail_advert("the film broke"));
    EXPECT_EQ(ads->showing(), nullptr);
    seconds(kFrame);
    EXPECT_EQ(listener.heard,
              (std::vector<Heard>{{"error", "the film broke"}, {"finished", "rewarded", AdResult::Failed}}));
    EXPECT_FALSE(ads->fail_advert("nothing shows"));
    EXPECT_FALSE(ads->end_advert(AdResult::Finished));
}

TEST_F(LocalAds, TestsEndTheAdvertWithAnyResult) {
    for (AdResult r : {AdResult::Failed, AdResult::Skipped, AdResult::Finished}) {
        ads->finish_loading();
        ads->initialize("1234567", false);
        seconds(0.5);
        listener.heard.clear();
        ads->show("rewarded");
        seconds(kFrame);
        EXPECT_TRUE(ads->end_advert(r));
        seconds(kFrame);
        // The whole log is compared, not just the endings. One frame after the end, the
        // placement's next load is still far from done, so no ready entry slips in.
        EXPECT_EQ(listener.heard, (std::vector<Heard>{{"started", "rewarded"}, {"finished", "rewarded", r}}));
    }
}

TEST_F(LocalAds, AListenerThatWentHearsNothingNotEvenWhatWasOnItsWay) {
    ready();
    Recorder second;
    ads->add_listener(second);
    ads->add_listener(second); // twice is once
    EXPECT_EQ(ads->listener_count(), 2u);
    ads->show("skippable");
    // The started notification is already waiting at this point. Who hears it is settled at
    // delivery, so leaving between the show and the frame is enough to miss it.
    ads->remove_listener(second);
    seconds(kFrame);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{"started", "skippable"}}));
    EXPECT_TRUE(second.heard.empty());

    // One listener withdraws another while both are being told the same news.
    ads->add_listener(second);
    // The fixture's listener was added first and is told first, so it removes the other before
    // that one's turn. Delivery has to cope with the list changing under it and must not call the
    // removed listener.
    listener.on_any = [&] { ads->remove_listener(second); };
    ads->end_advert(AdResult::Finished);
    seconds(kFrame);
    EXPECT_EQ(listener.finished().size(), 1u);
    EXPECT_TRUE(second.heard.empty());
    EXPECT_EQ(ads->listener_count(), 1u);
}

TEST_F(LocalAds, WhatAListenerCausesGoesOutAtTheNextFrame) {
    ready();
    // Showing again from the finished notification: its start comes a frame later.
    bool shown_again = false;
    // The flag keeps this to a single new show. The callback runs during delivery, when the
    // finished advert has already left the screen, so the show is accepted.
    listener.on_any = [&] {
        if (!shown_again && listener.heard.back().what == "finished") {
            shown_again = true;
            ads->show("rewarded");
        }
    };
    ads->show("skippable");
    seconds(kFrame);
    ads->end_advert(AdResult::Skipped);
    seconds(kFrame);
    // The new advert is on screen by now, yet finished is still the last entry: a notification
    // queued during delivery waits for the next frame instead of joining the current round.
    EXPECT_EQ(listener.heard.back(), (Heard{"finished", "skippable", AdResult::Skipped}));
    ASSERT_NE(ads->showing(), nullptr);
    seconds(kFrame);
    EXPECT_EQ(listener.heard.back(), (Heard{"started", "rewarded"}));
}

} // namespace
} // namespace sk
