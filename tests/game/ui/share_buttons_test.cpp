// SHARE on the RUNS screen and on the death screen: shown where a run's record is kept and the
// program can send it, handing the program that run's record and showing the line it answers.
// Drawn in software; SK_SHARE_SCREENSHOT=file.png keeps the RUNS screen's picture.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/png_file.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/daily_runs.h"
#include "game/progress/run_history.h"
#include "game/scenes/challenges.h"
#include "game/scenes/run_keeper.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

// What the sender was handed, in order; the same index in both lists belongs to the same share.
struct Sent {
    std::vector<std::string> records;
    std::vector<std::string> names;
};

// Notes each share and answers with a line built from the name, so a test can find that exact line
// on the screen. It keeps a pointer to the lists, which have to outlive the runtime that owns the
// sender.
struct SeenSender final : ChallengeSender {
    Sent* sent;
    explicit SeenSender(Sent& s) : sent(&s) {}
    std::string share(const std::string& record, std::uint64_t, std::uint64_t,
                      const std::string& name) override {
        sent->records.push_back(record);
        sent->names.push_back(name);
        return "Challenge saved: " + name + ".skchallenge";
    }
};

// What the program records of a session, as far as the keeper sees it.
struct FixedRecords final : RunRecords {
    // A fixed text, so the death screen's test can recognise the record that came through the
    // keeper.
    std::string record_so_far() override { return "the session's record"; }
    std::uint64_t frames_recorded() const override { return 0; }
    bool watch(const std::string&, const RunSummary&) override { return false; }
};

// The prepare step runs later, when the runtime is set up, and holds `sent` by reference. The run
// keeper is installed either way; without a sender only the challenges are left out.
test_support::SessionSetup with_sender(Sent& sent, bool sender) {
    test_support::SessionSetup s = test_support::drawn();
    s.prepare = [&sent, sender](Runtime& runtime) {
        install_run_keeper(runtime, std::make_unique<FixedRecords>());
        if (sender)
            install_challenges(runtime, std::make_unique<SeenSender>(sent));
    };
    return s;
}

// Sent has to stay the first base: it is built before GameScenes, whose constructor is given a
// reference to it, and destroyed after it.
class ShareButtons : protected Sent, public GameScenes {
  protected:
    explicit ShareButtons(bool sender = true) : GameScenes(with_sender(*this, sender)) {}

    // Keeps runs 1 to n with their number as score. Even runs get a record, odd ones an empty one,
    // which leaves nothing to share. Call it before loading the menu. A failed ASSERT only leaves
    // this method, and the test goes on.
    void keep_runs(int n) const {
        RunHistory history = RunHistory::load(temp.path());
        for (int i = 1; i <= n; ++i) {
            RunSummary run;
            run.score = static_cast<float>(i);
            std::string why;
            ASSERT_TRUE(history.add(run, i % 2 == 0 ? "record " + std::to_string(i) : "", why)) << why;
        }
    }
    // Looks only at the row's direct children and finds an inactive button too. It gives null if
    // the row has none, which callers don't check.
    Object* share_of_row(int row) const {
        for (Object* c : object("Run" + std::to_string(row)).transform().children())
            if (c->name() == "Share")
                return c;
        return nullptr;
    }
};

// The same fixture with no sender installed; TEST_F needs a class that can be built without
// arguments.
class NoSender : public ShareButtons {
  protected:
    NoSender() : ShareButtons(false) {}
};

TEST_F(ShareButtons, TheRunsScreenSendsAKeptRunsRecordAndSaysWhereItWent) {
    keep_runs(4);
    load(kMainMenuScene);
    in<ui::Button>("RunsButton").click();
    seconds(1.0);
    // Newest first: runs 4, 3, 2, 1; the even ones have records.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(share_of_row(row)->active_self(), row % 2 == 0) << row;
    // Row 2 holds run 2, counting down from run 4 in row 0, so "record 2" and the name Run-2 are
    // expected.
    share_of_row(2)->get<ui::Button>()->click();
    // Drawn after the click, so the picture includes the answer line.
    if (const char* file = std::getenv("SK_SHARE_SCREENSHOT")) {
        EXPECT_TRUE(write_png(draw({1920, 1080}).get(), file));
    }
    // Comparing the whole list also shows that one click sent one record.
    EXPECT_EQ(records, std::vector<std::string>{"record 2"});
    EXPECT_EQ(in<ui::Text>("Totals").text(), "Challenge saved: Run-2.skchallenge");
}

TEST_F(ShareButtons, TheDeathScreenSendsTheRunJustEnded) {
    load(kArenaScene);
    seconds(1.0);
    // Ends the run directly, with no need for an enemy; the death screen is looked for two seconds
    // later.
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    seconds(2.0);
    ASSERT_TRUE(object(game::kDeadScreen).active_in_hierarchy());
    in<ui::Button>("ShareRunButton").click();
    ASSERT_EQ(records, std::vector<std::string>{"the session's record"}) << "the run the keeper kept";
    // The history starts empty, so the run that just ended is number 1.
    EXPECT_EQ(names, std::vector<std::string>{"Run-1"});
    EXPECT_EQ(in<ui::Text>("SharedLine").text(), "Challenge saved: Run-1.skchallenge");
    if (const char* file = std::getenv("SK_SHARE_SCREENSHOT")) {
        // The suffix keeps this picture from replacing the one of the RUNS screen, which uses the
        // same variable.
        EXPECT_TRUE(write_png(draw({1920, 1080}).get(), std::string(file) + ".death.png"));
    }
}

TEST_F(ShareButtons, TheDailyScreenSendsADaysScoredRun) {
    DailyRuns days = DailyRuns::load(temp.path());
    DailyResult day;
    day.date = "2026-12-24";
    day.seed = 20261224;
    day.score = 31.0;
    std::string why;
    // Adding can end in several ways, and only Failed stops the test. It happens before the menu
    // loads, so the daily screen finds the day in the directory.
    ASSERT_NE(days.add(day, "the day's record", why), DailyRuns::Kept::Failed) << why;
    load(kMainMenuScene);
    in<ui::Button>("DailyButton").click();
    seconds(1.0);
    Object* share = nullptr;
    // The only day kept is in the first row.
    for (Object* c : object("Day0").transform().children())
        if (c->name() == "Share")
            share = c;
    ASSERT_TRUE(share && share->active_self());
    share->get<ui::Button>()->click();
    EXPECT_EQ(records, std::vector<std::string>{"the day's record"});
    EXPECT_EQ(names, std::vector<std::string>{"Daily-2026-12-24"});
    EXPECT_EQ(in<ui::Text>("DailyNews").text(), "Challenge saved: Daily-2026-12-24.skchallenge");
}

TEST_F(NoSender, WithoutASenderThereIsNoShare) {
    keep_runs(2);
    load(kMainMenuScene);
    in<ui::Button>("RunsButton").click();
    seconds(1.0);
    // Row 0 is run 2, which has a record, so only the absence of a sender can hide its button.
    EXPECT_FALSE(share_of_row(0)->active_self());
    load(kArenaScene);
    // On the death screen the button isn't merely hidden: a search that takes in inactive objects
    // finds none.
    EXPECT_EQ(scene().find("ShareRunButton", true), nullptr);
}

} // namespace
} // namespace sk::game::menus_test
