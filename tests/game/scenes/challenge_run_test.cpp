// A challenge played in the real arena: the sender's score to beat shows during the run, and when
// it ends both results stand side by side over the death screen, whose MENU hands back to the
// program. Drawn in software; SK_CHALLENGE_SCREENSHOT=file.png keeps the picture.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/png_file.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/bot/autoplay.h"
#include "game/scenes/challenges.h"
#include "game/scenes/scenes.h"
#include "game/ui/ButtonLevelController.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

// Counts how often the challenge hands back to the program. The fixture owns it and the callback
// writes to it, so a test can tell one call from none or two.
struct Left {
    int menus = 0;
};

// The callback keeps a reference to left, which must therefore outlive the arena, but its own copy
// of sender, since it can run after this function has returned.
test_support::ArenaSetup challenge_setup(Left& left, SenderResult sender) {
    test_support::ArenaSetup s = test_support::drawn<test_support::ArenaSetup>(5);
    s.prepare = [&left, sender](Runtime& runtime) {
        runtime.emplace_service<ChallengeRun>(runtime, sender, [&left] { ++left.menus; });
        runtime.emplace_service<bot::Autoplay>(runtime, bot::bot_seed(5)); // plays, as a person would
    };
    return s;
}

class ChallengeArena : public ::testing::Test {
  protected:
    // Declared before arena, so it exists when the setup takes its reference and is destroyed only
    // after the arena.
    Left left;
    // The sender's score, waves, kills and time in seconds. 431.1 is seven minutes (420) and 11.1
    // seconds, shown as 7:11.
    test_support::Arena arena{challenge_setup(left, {72.0, 8, 72, 431.1})};
    Scene& scene() const { return arena.scene(); }
    // A missing object or one without a Text gives "(none)", so a wrong name fails as a readable
    // mismatch instead of a null dereference.
    std::string text(std::string_view name) const {
        const Object* o = scene().find(name, true);
        return o && o->get<ui::Text>() ? o->get<ui::Text>()->text() : "(none)";
    }
};

TEST_F(ChallengeArena, ShowsTheScoreToBeatThenBothResultsSideBySide) {
    EXPECT_EQ(text("ScoreToBeat"), "TO BEAT  72");
    ASSERT_TRUE(scene().find("ScoreToBeat")->active_in_hierarchy());
    arena.seconds(40.0);
    EXPECT_FALSE(scene().find("ChallengeResults", true)) << "not while the run goes on";
    // The run is ended by hand, so the bot has to survive the 40 seconds before this for the check
    // above to hold.
    arena.player().Dead();
    arena.seconds(2.0);

    const auto* run = arena.runtime->find_service<ChallengeRun>();
    // Fatal, because the lines below dereference mine().
    ASSERT_TRUE(run->mine());
    const Object* results = scene().find("ChallengeResults", true);
    ASSERT_TRUE(results && results->active_in_hierarchy());
    if (const char* file = std::getenv("SK_CHALLENGE_SCREENSHOT")) {
        EXPECT_TRUE(write_png(arena.draw({1920, 1080}).get(), file));
    }
    // This holds only while the bot scores under the sender's 72, so a change to its play, its
    // seed or the seconds played can change the verdict.
    EXPECT_EQ(text("Verdict"), "NOT THIS TIME");
    EXPECT_EQ(text("TheirsSCORE"), "72");
    EXPECT_EQ(text("TheirsWAVES"), "8");
    EXPECT_EQ(text("TheirsKILLS"), "72");
    EXPECT_EQ(text("TheirsTIME"), "7:11");
    EXPECT_EQ(text("YoursSCORE"), std::to_string(static_cast<int>(run->mine()->score)));
    EXPECT_GT(run->mine()->kills, 0) << "the bot fought";
    EXPECT_EQ(text("YoursWAVES"), std::to_string(run->mine()->waves));
    EXPECT_EQ(text("YoursKILLS"), std::to_string(run->mine()->kills));
    EXPECT_EQ(text("YoursTIME"), run_time_text(run->mine()->time));
    EXPECT_GE(run->mine()->time, 39.9) << "the run's own game seconds (faster between waves)";

    EXPECT_EQ(left.menus, 0);
    scene().find("ChallengeMenuButton", true)->get<ui::Button>()->click();
    EXPECT_EQ(left.menus, 1) << "MENU hands back to the program";
}

TEST_F(ChallengeArena, LeavingTheArenaLeavesTheChallenge) {
    arena.seconds(2.0);
    scene().find_object_of_type<ButtonLevelController>()->MainMenu();
    arena.seconds(3.0);
    EXPECT_EQ(arena.runtime->active_scene_index(), kMainMenuScene);
    EXPECT_EQ(left.menus, 1) << "handed back to the program once";
    // The challenge is a service of the runtime, not an object of the arena, so it can still be
    // asked after the menu scene has replaced the arena.
    EXPECT_TRUE(arena.runtime->find_service<ChallengeRun>()->left());
}

// The scores are set against 87: 88 is above, 87 equal and 86.5 below. The half point matters,
// since rounding it up to 87 before comparing would read as level.
TEST(ChallengeResults, TheVerdictFollowsTheScores) {
    const struct {
        double mine;
        const char* verdict;
    } cases[] = {{88.0, "YOU BEAT IT"}, {87.0, "LEVEL"}, {86.5, "NOT THIS TIME"}};
    for (const auto& c : cases) {
        // A new arena for each case, so that the lookup by name cannot find an earlier case's
        // verdict.
        test_support::Arena arena(false);
        SenderResult mine;
        mine.score = c.mine;
        add_challenge_results(arena.scene(), {87.0, 9, 87, 391.6}, mine, {});
        EXPECT_EQ(arena.scene().find("Verdict", true)->get<ui::Text>()->text(), c.verdict) << c.mine;
    }
}

TEST(ChallengeResults, AnArenaOutsideAChallengeHasNoScoreToBeat) {
    test_support::Arena arena(false);
    EXPECT_EQ(arena.scene().find("ScoreToBeat", true), nullptr);
}

// Fractions are dropped, not rounded: 391.6 is 6 minutes and 31.6 seconds, so 6:31. Minutes run
// past 59 without an hours part, and a negative time reads as zero.
TEST(ChallengeResults, RunTimesReadAsMinutesAndSeconds) {
    EXPECT_EQ(run_time_text(0.0), "0:00");
    EXPECT_EQ(run_time_text(59.99), "0:59");
    EXPECT_EQ(run_time_text(391.6), "6:31");
    EXPECT_EQ(run_time_text(3600.0), "60:00");
    EXPECT_EQ(run_time_text(-4.0), "0:00");
}

} // namespace
} // namespace sk::game
