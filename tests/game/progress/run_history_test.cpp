// The history of finished runs beside the save: its bounds, what it prunes, and what it does
// with a damaged file. Real files in a temporary directory.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "game/progress/run_history.h"
#include "tests/support/temp_dir.h"

namespace sk::game {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Drives RunHistory through directories on disk: runs go in with add, a second load of the same
// directory stands for the next start, and the checks compare what comes back with the files found
// there. The figures of a test run follow from its number, so the totals can be worked out by
// arithmetic, and the ids that still have a record are read from the file names. The later tests
// damage or replace the runs file between two loads, so its bytes are read and written whole, in
// binary.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed at the end of this statement, and a load
// right after it sees the full bytes.
void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Waves go through 0 to 8 and start over: run 8 is the first to reach the best wave, 8, and run 9
// has 0 again.
RunSummary summary(int i, float score) {
    RunSummary s;
    s.date = 1'800'000'000 + i * 60;
    s.score = score;
    s.waves = i % 9;
    s.kills = static_cast<std::uint64_t>(i) * 3;
    s.coins = static_cast<float>(i);
    s.ended = "Source destroyed";
    s.gun = "AK";
    return s;
}

std::set<std::uint64_t> record_files(const fs::path& dir) {
    std::set<std::uint64_t> ids;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // stoull stops at the first character that is no digit, so "Run-12.record" gives 12. A
        // name without digits there would throw and fail the test.
        if (name.rfind("Run-", 0) == 0 && e.path().extension() == ".record")
            ids.insert(std::stoull(name.substr(4)));
    }
    return ids;
}

TEST(RunHistory, KeepsTheLastFiftyRecordsAndTheTenBestAndEverySummary) {
    struct Case {
        int runs;
        bool best_first; // the ten best runs are the first ten, else scores rise run by run
        std::size_t records;
    };
    // With 70 rising runs the ten best lie within the last fifty, so 50 records stay. Best first,
    // runs 1 to 10 stay besides 21 to 70, which makes 60; at 51 runs only run 1 is older than the
    // last fifty, and its score keeps it.
    const Case cases[] = {{49, false, 49}, {50, false, 50}, {51, false, 50}, {70, false, 50},
                          {49, true, 49},  {50, true, 50},  {51, true, 51},  {70, true, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.runs) + (c.best_first ? " runs, best first" : " runs, rising"));
        TempDir dir("sk-runs");
        RunHistory history = RunHistory::load(dir.path());
        ASSERT_EQ(history.status(), RunHistory::Status::Fresh);
        for (int i = 1; i <= c.runs; ++i) {
            // Best first gives the first ten runs 9999 down to 9990, well above the later scores,
            // which end at 70.
            const float score =
                c.best_first && i <= 10 ? 10000.f - static_cast<float>(i) : static_cast<float>(i);
            std::string why;
            ASSERT_TRUE(history.add(summary(i, score), "record of run " + std::to_string(i) + "\n", why))
                << why;
        }
        std::set<std::uint64_t> expected;
        for (int i = 1; i <= c.runs; ++i)
            if (i > c.runs - 50 || (c.best_first && i <= 10))
                expected.insert(static_cast<std::uint64_t>(i));
        // Checks the rule written above against the count in the table before that rule judges the
        // directory.
        ASSERT_EQ(expected.size(), c.records);
        EXPECT_EQ(record_files(dir.path()), expected);

        // Read back as the next start finds it: every summary, the records named, the totals.
        const RunHistory again = RunHistory::load(dir.path());
        ASSERT_EQ(again.status(), RunHistory::Status::Loaded) << again.problem();
        ASSERT_EQ(again.runs().size(), static_cast<std::size_t>(c.runs));
        std::uint64_t kills = 0;
        for (int i = 1; i <= c.runs; ++i) {
            // Runs come back oldest first, so id i sits at index i - 1.
            const RunSummary& s = again.runs()[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(s.id, static_cast<std::uint64_t>(i));
            EXPECT_EQ(s.has_record, expected.count(s.id) == 1) << "run " << i;
            const auto record = again.record(s.id);
            EXPECT_EQ(record.has_value(), s.has_record);
            if (record) {
                EXPECT_EQ(*record, "record of run " + std::to_string(i) + "\n");
            }
            kills += s.kills;
        }
        EXPECT_EQ(again.totals().runs, static_cast<std::uint64_t>(c.runs));
        EXPECT_EQ(again.totals().kills, kills);
        EXPECT_EQ(again.totals().best_wave, c.runs >= 8 ? 8 : c.runs);
        // Coins are 1 to n, so they add up to n(n + 1) / 2, which is 2485 for 70 runs.
        EXPECT_DOUBLE_EQ(again.totals().coins, c.runs * (c.runs + 1) / 2.0);
    }
}

TEST(RunHistory, ARunWithoutARecordKeepsItsSummary) {
    TempDir dir("sk-runs");
    RunHistory history = RunHistory::load(dir.path());
    std::string why;
    // An empty record text leaves no record file, yet the run still takes id 1.
    ASSERT_TRUE(history.add(summary(1, 5.f), "", why)) << why;
    const RunHistory again = RunHistory::load(dir.path());
    ASSERT_EQ(again.runs().size(), 1u);
    EXPECT_FALSE(again.runs()[0].has_record);
    EXPECT_FALSE(again.record(1).has_value());
    EXPECT_TRUE(record_files(dir.path()).empty());
}

TEST(RunHistory, ADamagedFileIsRefusedKeptAsideAndTheRunsGoOnPastItsRecords) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& good)> damage;
    };
    // The replacements rely on find hitting: replace throws on npos, so a change in the file's
    // wording fails the test instead of leaving the file undamaged. The explicit length 9 keeps
    // the leading zero byte, which would otherwise end the string at once.
    const Case cases[] = {
        {"cut in half", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        {"not JSON", [](const std::string&) { return std::string("\x00\x01garbage", 9); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"another format",
         [](const std::string& g) {
             std::string d = g;
             d.replace(d.find("sourcekeeper-runs"), 17, "sourcekeeper-xxxx");
             return d;
         }},
        {"an id given twice",
         [](const std::string& g) {
             std::string d = g;
             // Ids 1, 2, 3 become 1, 1, 3 while the JSON itself stays valid.
             d.replace(d.find("\"id\":2"), 6, "\"id\":1");
             return d;
         }},
        {"a score that is no number",
         [](const std::string& g) {
             std::string d = g;
             // The old number moves under another key, so the text still parses and just the type
             // of score is wrong.
             d.replace(d.find("\"score\":"), 8, "\"score\":\"x\",\"old\":");
             return d;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("sk-runs");
        {
            // This history goes out of scope before the file is altered, so the later load starts
            // from the disk alone.
            RunHistory history = RunHistory::load(dir.path());
            std::string why;
            for (int i = 1; i <= 3; ++i)
                ASSERT_TRUE(history.add(summary(i, static_cast<float>(i)), "rec", why)) << why;
        }
        const std::string good = slurp(dir.file(kRunsFile));
        const std::string damaged = c.damage(good);
        write(dir.file(kRunsFile), damaged);

        RunHistory history = RunHistory::load(dir.path());
        EXPECT_EQ(history.status(), RunHistory::Status::Damaged);
        EXPECT_FALSE(history.problem().empty());
        EXPECT_TRUE(history.runs().empty());
        EXPECT_EQ(history.totals().runs, 0u);
        ASSERT_TRUE(fs::exists(dir.file(std::string(kRunsFile) + ".bad")));
        EXPECT_EQ(slurp(dir.file(std::string(kRunsFile) + ".bad")), damaged);

        // The next run is kept, under an id past the refused history's records.
        std::string why;
        ASSERT_TRUE(history.add(summary(4, 4.f), "rec 4", why)) << why;
        const RunHistory again = RunHistory::load(dir.path());
        ASSERT_EQ(again.status(), RunHistory::Status::Loaded) << again.problem();
        ASSERT_EQ(again.runs().size(), 1u);
        // The refused file yields no runs, and counting on from an empty list would give 1, an id
        // that an earlier record was stored under.
        EXPECT_EQ(again.runs()[0].id, 4u);
        EXPECT_EQ(again.record(4), std::optional<std::string>("rec 4"));
    }
}

TEST(RunHistory, ADirectoryInTheFilesPlaceIsRefusedWithoutCrashing) {
    TempDir dir("sk-runs");
    fs::create_directory(dir.file(kRunsFile));
    RunHistory history = RunHistory::load(dir.path());
    EXPECT_EQ(history.status(), RunHistory::Status::Damaged);
    EXPECT_TRUE(history.runs().empty());
    std::string why;
    // With a directory in the way the add has to fail with a reason, and the directory must still
    // be there afterwards.
    EXPECT_FALSE(history.add(summary(1, 1.f), "rec", why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(dir.file(kRunsFile)));
}

} // namespace
} // namespace sk::game
