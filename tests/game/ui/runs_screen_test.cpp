// The main menu's RUNS screen over a real history of runs in the data directory: the totals, the
// newest runs first a page at a time, and what it says of a damaged history. Drawn in software;
// SK_RUNS_SCREENSHOT=file.png keeps the picture.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/png_file.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/run_history.h"
#include "game/scenes/run_keeper.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

// What the program does for WATCH, as far as the screen sees it: the record it was handed.
struct SeenRecords final : RunRecords {
    // Points at the fixture's list rather than owning one, so a test can still read it after the
    // keeper has taken this object.
    std::vector<std::string>* watched;
    explicit SeenRecords(std::vector<std::string>& w) : watched(&w) {}
    std::string record_so_far() override { return ""; }
    std::uint64_t frames_recorded() const override { return 0; }
    bool watch(const std::string& record, const RunSummary&) override {
        watched->push_back(record);
        return true;
    }
};

test_support::SessionSetup with_watch(std::vector<std::string>& watched) {
    test_support::SessionSetup s = test_support::drawn();
    s.prepare = [&watched](Runtime& runtime) {
        install_run_keeper(runtime, std::make_unique<SeenRecords>(watched));
    };
    return s;
}

// Made before the session, which hands it to the keeper.
struct Watched {
    std::vector<std::string> watched;
};

// The order of the bases matters. Watched is built before GameScenes, whose constructor argument
// already refers to the list, and is destroyed after it, so the list outlives the session.
class RunsScreen : protected Watched, public GameScenes {
  protected:
    RunsScreen() : GameScenes(with_watch(watched)) {}

    // Adds n runs, oldest first, to the test's data directory through RunHistory itself. Each
    // field follows from i, so expected cells can be worked out by hand. A failed ASSERT leaves
    // only this helper, not the calling test.
    void keep_runs(int n, bool records = false) const {
        RunHistory history = RunHistory::load(temp.path());
        const char* endings[] = {"Source destroyed", "Player killed", "Fell off"};
        const char* guns[] = {"Pistol", "Ak47", "Uzi", "GatlingGun"};
        for (int i = 1; i <= n; ++i) {
            RunSummary run;
            run.date = 1'798'000'000 + i * 3600;
            // The product wraps at 40 before i is added, so scores don't simply rise with time:
            // run 5 gives 35 + 5 = 40, run 6 gives 2 + 6 = 8. A list sorted by score would fail
            // the newest-first checks.
            run.score = static_cast<float>(i * 7 % 40 + i);
            run.waves = i % 6 + 1;
            run.kills = static_cast<std::uint64_t>(run.score);
            run.coins = run.score * 1.5f;
            run.ended = endings[i % 3];
            run.gun = guns[i % 4];
            std::string why;
            // With records, every other run keeps one.
            const std::string record = records && i % 2 == 0 ? "record " + std::to_string(i) : "";
            ASSERT_TRUE(history.add(run, record, why)) << why;
        }
    }
    void open() {
        load(kMainMenuScene);
        in<ui::Button>("RunsButton").click();
        seconds(1.0);
        ASSERT_TRUE(object("RunsMenu").active_in_hierarchy());
    }
    // Rows count from 0 at the top of the page. A missing row and an inactive one both read as
    // "(hidden)"; on a shown row the column must exist, as child()'s result is used at once.
    std::string cell(int row, const char* column) const {
        Object* r = scene().find("Run" + std::to_string(row), true);
        if (!r || !r->active_in_hierarchy())
            return "(hidden)";
        return child(*r, std::string("Cell") + column)->get<ui::Text>()->text();
    }
    // Looks at direct children only. The rows repeat the same cell and button names, so a search
    // by name over the scene could find another row's.
    static Object* child(const Object& o, const std::string& name) {
        for (Object* c : o.transform().children())
            if (c->name() == name)
                return c;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    std::string text(const char* name) const { return in<ui::Text>(name).text(); }
};

TEST_F(RunsScreen, ListsTheNewestRunsFirstWithTheTotalsAPageAtATime) {
    keep_runs(12);
    open();
    // The scores of runs 1 to 12 add up to 304, so kills are 304 and coins 304 * 1.5 = 456. The
    // wave, i % 6 + 1, peaks at 6 for runs 5 and 11.
    EXPECT_EQ(text("Totals"), "Runs 12    Kills 304    Best wave 6    Coins earned 456");
    EXPECT_EQ(text("Note"), "");
    // Run 12 first: 12 * 7 % 40 + 12 = 16.
    EXPECT_EQ(cell(0, "SCORE"), "16");
    EXPECT_EQ(cell(0, "WAVE"), "1");
    EXPECT_EQ(cell(0, "ENDED"), "Source destroyed");
    EXPECT_EQ(cell(0, "GUN"), "Pistol");
    EXPECT_EQ(cell(0, "DATE"), run_date(1'798'000'000 + 12 * 3600));
    // Eight rows fill a page, so the last one holds run 12 - 7 = 5 and the other four runs go to
    // the second page.
    EXPECT_EQ(cell(7, "SCORE"), "40"); // run 5
    EXPECT_EQ(text("Page"), "1 / 2");

    in<ui::Button>("OlderRuns").click();
    EXPECT_EQ(text("Page"), "2 / 2");
    EXPECT_EQ(cell(0, "SCORE"), "32"); // run 4
    EXPECT_EQ(cell(3, "SCORE"), "8");  // run 1
    EXPECT_EQ(cell(4, "SCORE"), "(hidden)");
    in<ui::Button>("OlderRuns").click();
    EXPECT_EQ(text("Page"), "2 / 2") << "no page past the oldest";
    in<ui::Button>("NewerRuns").click();
    EXPECT_EQ(cell(0, "SCORE"), "16");
    // No records kept: no WATCH.
    EXPECT_FALSE(child(object("Run0"), "Watch")->active_self());
}

TEST_F(RunsScreen, WatchShowsWhereARecordIsKeptAndHandsThatRecordToTheProgram) {
    keep_runs(12, true);
    open();
    if (const char* file = std::getenv("SK_RUNS_SCREENSHOT")) {
        EXPECT_TRUE(write_png(draw({1920, 1080}).get(), file));
    }
    // Newest first: runs 12, 11, 10, ...; the even ones have records.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(child(object("Run" + std::to_string(row)), "Watch")->active_self(), row % 2 == 0) << row;
    // Row 2 is run 12 - 2 = 10. The whole list is compared, so an extra call would fail too.
    child(object("Run2"), "Watch")->get<ui::Button>()->click();
    EXPECT_EQ(watched, std::vector<std::string>{"record 10"});
}

TEST_F(RunsScreen, SaysSoWhenThereAreNoneOrTheListWasDamaged) {
    struct Case {
        const char* file; // Runs.json's bytes; null for none
        const char* note;
    };
    // Both cases share the fixture's directory, so the one without a file has to come first. The
    // other is JSON cut off after its first key.
    const Case cases[] = {
        {nullptr, "No runs yet: finish one and it shows here."},
        {"{\"format\":", "The list of runs was damaged and starts again; the old file is kept aside."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "none");
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // open() loads the menu.
        if (c.file)
            std::ofstream(temp.file(kRunsFile), std::ios::binary) << c.file;
        open();
        EXPECT_EQ(text("Note"), c.note);
        EXPECT_EQ(text("Totals"), "Runs 0    Kills 0    Best wave 0    Coins earned 0");
        EXPECT_EQ(cell(0, "SCORE"), "(hidden)");
    }
}

} // namespace
} // namespace sk::game::menus_test
