// The daily runs kept beside the save: the date and seed of a day (UTC), the first finished run of
// a day scored and the later ones practice, the days bounded, and a damaged list refused.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/progress/daily_runs.h"
#include "tests/support/temp_dir.h"

namespace sk::game {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Turns UTC seconds into a date and a seed, then files finished runs under their date in a
// temporary directory and loads them again to see what was kept. The date ties it together: it
// gives the seed, names the record file and decides whether a run is scored or practice. The later
// tests check a second load, so they cover what reached the disk and not only what add() returned.
TEST(DailyRuns, TheDayAndItsSeedComeFromTheUtcDate) {
    struct Case {
        std::int64_t seconds;
        const char* date;
        std::uint64_t seed;
    };
    // The pairs sit on both sides of a midnight: 86399 is still the first day and 86400 the
    // second. Seconds before 1970 round down to the earlier day, so -1 is 1969-12-31. The seed is
    // the date's digits read as one number.
    const Case cases[] = {
        {0, "1970-01-01", 19700101},
        {-1, "1969-12-31", 19691231},
        {86399, "1970-01-01", 19700101},
        {86400, "1970-01-02", 19700102},
        {951782399, "2000-02-28", 20000228},
        {951782400, "2000-02-29", 20000229}, // a leap day of a year divisible by 400
        {951868799, "2000-02-29", 20000229},
        {1234567890, "2009-02-13", 20090213},
        {1798156799, "2026-12-24", 20261224}, // a second before midnight, UTC
        {1798156800, "2026-12-25", 20261225},
        {4102444800, "2100-01-01", 21000101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const DailyDate d = daily_date(c.seconds);
        EXPECT_EQ(daily_date_text(d), c.date);
        EXPECT_EQ(daily_seed(d), c.seed);
        ASSERT_TRUE(parse_daily_date(c.date).has_value());
        EXPECT_EQ(*parse_daily_date(c.date), d);
    }
    // A date names a file: only a real date of exactly that form is one.
    for (const char* bad : {"2026-02-29", "2100-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-1-01",
                            "../../Data.b", "2026-12-25 ", "２026-12-25", ""})
        EXPECT_FALSE(parse_daily_date(bad).has_value()) << bad;
}

// A result whose fields all follow from the score, so a loaded one can be checked by hand: 40
// gives 4 waves, 40 kills and a time of 140. The date must be a real one, as its parsed value is
// used unchecked.
DailyResult run_of(const char* date, double score) {
    DailyResult r;
    r.date = date;
    r.seed = daily_seed(*parse_daily_date(date));
    r.score = score;
    r.waves = static_cast<long long>(score / 10);
    r.kills = static_cast<long long>(score);
    r.time = score * 3.5;
    // The remainder plus 10 lies between 10 and 99, so the trace has 16 characters for any score
    // from 0 up: 40 ends in 50, 95 in 15.
    r.trace = "00000000000000" + std::to_string(static_cast<int>(score) % 90 + 10);
    return r;
}

TEST(DailyRuns, TheFirstFinishedRunOfADayIsScoredAndTheLaterOnesArePractice) {
    TempDir dir;
    DailyRuns days = DailyRuns::load(dir.path());
    EXPECT_EQ(days.status(), DailyRuns::Status::Fresh);
    EXPECT_FALSE(days.scored("2026-12-25"));
    std::string why;
    struct Step {
        const char* date;
        double score;
        DailyRuns::Kept kept;
    };
    // What counts is the order within a date, not the score, and a new date starts again with a
    // scored run.
    const Step steps[] = {
        {"2026-12-25", 40.0, DailyRuns::Kept::Scored},
        {"2026-12-25", 95.0, DailyRuns::Kept::Practice}, // a better score later does not replace it
        {"2026-12-25", 12.0, DailyRuns::Kept::Practice},
        {"2026-12-26", 7.0, DailyRuns::Kept::Scored},
        {"2026-12-26", 8.0, DailyRuns::Kept::Practice},
    };
    for (const Step& s : steps)
        EXPECT_EQ(days.add(run_of(s.date, s.score), "record of " + std::to_string(s.score), why), s.kept)
            << s.date << " " << s.score << ": " << why;
    const DailyRuns again = DailyRuns::load(dir.path());
    ASSERT_EQ(again.status(), DailyRuns::Status::Loaded) << again.problem();
    ASSERT_EQ(again.days().size(), 2u);
    // The list runs from the newest day to the oldest.
    const DailyResult& newest = again.days()[0];
    EXPECT_EQ(newest.date, "2026-12-26");
    EXPECT_EQ(newest.score, 7.0);
    EXPECT_EQ(newest.practice_runs, 1);
    const DailyResult& first = again.days()[1];
    EXPECT_EQ(first.date, "2026-12-25");
    EXPECT_EQ(first.seed, 20261225u);
    EXPECT_EQ(first.score, 40.0);
    EXPECT_EQ(first.kills, 40);
    EXPECT_EQ(first.time, 140.0);
    // Both later runs count as practice, and the better of 95 and 12 is kept beside the scored 40.
    EXPECT_EQ(first.practice_runs, 2);
    EXPECT_EQ(first.practice_best, 95.0);
    // The record stays that of the scored run; the practice runs' records do not replace it.
    EXPECT_EQ(again.record("2026-12-25"), "record of " + std::to_string(40.0));
    EXPECT_TRUE(fs::exists(dir.path() / "daily" / "2026-12-25.record"));
    EXPECT_FALSE(fs::exists(dir.path() / "Data.binary")) << "the daily runs write nothing of the save";
}

TEST(DailyRuns, OnlyTheNewestDaysAreKeptWithTheirRecords) {
    TempDir dir;
    DailyRuns days = DailyRuns::load(dir.path());
    std::string why;
    const std::int64_t first = 1798156800; // 2026-12-25
    // Five days more than are kept, each with its own date, so every add is a scored run.
    for (std::size_t i = 0; i < kDailyDaysKept + 5; ++i) {
        const std::string date = daily_date_text(daily_date(first + static_cast<std::int64_t>(i) * 86400));
        ASSERT_EQ(days.add(run_of(date.c_str(), 1.0 + static_cast<double>(i)), "r" + date, why),
                  DailyRuns::Kept::Scored)
            << why;
    }
    const DailyRuns again = DailyRuns::load(dir.path());
    ASSERT_EQ(again.days().size(), kDailyDaysKept);
    // Days 0 to 4 have been dropped, so the oldest one left is day 5, 2026-12-30.
    EXPECT_EQ(again.days().back().date, daily_date_text(daily_date(first + 5 * 86400)));
    // A dropped day takes its record file with it; otherwise the directory would keep growing.
    EXPECT_FALSE(fs::exists(DailyRuns::record_path(dir.path(), "2026-12-25")));
    EXPECT_TRUE(fs::exists(DailyRuns::record_path(dir.path(), again.days().back().date)));
}

TEST(DailyRuns, ADamagedListIsRefusedAndKeptAside) {
    // The first is no JSON at all; the other two parse, but their content breaks a rule of the
    // list.
    const char* damaged[] = {
        "not json",
        // A date that would name a file elsewhere.
        R"({"format":"sourcekeeper-daily","version":1,"days":[{"date":"../Data.bin","seed":1,"score":1,"waves":1,"kills":1,"time":1,"trace":"","practice_runs":0,"practice_best":0}]})",
        // A seed that is not its date's.
        R"({"format":"sourcekeeper-daily","version":1,"days":[{"date":"2026-12-25","seed":7,"score":1,"waves":1,"kills":1,"time":1,"trace":"","practice_runs":0,"practice_best":0}]})",
    };
    for (const char* bytes : damaged) {
        // A new directory each time, so a .bad file from one case cannot satisfy the check of the
        // next.
        TempDir dir;
        fs::create_directory(dir.path() / "daily");
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // load() reads them.
        std::ofstream(dir.path() / "daily" / "Daily.json") << bytes;
        const DailyRuns days = DailyRuns::load(dir.path());
        EXPECT_EQ(days.status(), DailyRuns::Status::Damaged) << bytes;
        EXPECT_TRUE(days.days().empty());
        // The refused list is kept under another name, so its bytes are not lost when a new list
        // is written.
        EXPECT_TRUE(fs::exists(dir.path() / "daily" / "Daily.json.bad")) << bytes;
    }
}

} // namespace
} // namespace sk::game
