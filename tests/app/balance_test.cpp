// The balance table: its quartiles, the record its upgraded runs start from, and the table the
// program prints for a couple of short autoplay runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/command_line.h"
#include "game/progress/DataClass.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/shop_goods.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using test_support::lines_of;

// An input for quartiles() with the three values it must give. The input may be unsorted, so the
// sorting is left to quartiles().
struct QuartileCase {
    std::vector<double> values;
    Quartiles expected;
};

class BalanceQuartiles : public ::testing::TestWithParam<QuartileCase> {};

TEST_P(BalanceQuartiles, InterpolateBetweenTheSortedValues) {
    const QuartileCase& c = GetParam();
    const Quartiles q = quartiles(c.values);
    EXPECT_DOUBLE_EQ(q.q1, c.expected.q1);
    EXPECT_DOUBLE_EQ(q.median, c.expected.median);
    EXPECT_DOUBLE_EQ(q.q3, c.expected.q3);
}

// A quartile lies at its fraction of the way from the first sorted index to the last, between
// neighbours if need be. For 2, 4, 6, 8 the lower one is at index 0.75, so 2 + 0.75 * 2 = 3.5; the
// median at 1.5 gives 5 and the upper at 2.25 gives 6.5. No values give three zeros, and a single
// value is all three quartiles.
INSTANTIATE_TEST_SUITE_P(Values, BalanceQuartiles,
                         ::testing::Values(QuartileCase{{}, {0.0, 0.0, 0.0}},
                                           QuartileCase{{4.0}, {4.0, 4.0, 4.0}},
                                           QuartileCase{{9.0, 1.0}, {3.0, 5.0, 7.0}},
                                           QuartileCase{{5.0, 1.0, 3.0, 2.0, 4.0}, {2.0, 3.0, 4.0}},
                                           QuartileCase{{8.0, 2.0, 6.0, 4.0}, {3.5, 5.0, 6.5}},
                                           QuartileCase{{7.0, 7.0, 7.0, 1.0}, {5.5, 7.0, 7.0}}));

// Zero purchases are a case too: a record must still be saved, with multipliers of 1 and prices of
// 100.
TEST(BalanceRecord, EachUpgradeBoughtKTimesAtRisingPricesWithTheBalanceKept) {
    for (const int times : {0, 1, 5}) {
        SCOPED_TRACE(times);
        // Made anew for each count, so that no purchase starts from the record of the count
        // before.
        const test_support::TempDir dir("sk-balance-test");
        ASSERT_TRUE(buy_upgrades(dir.path(), 1, times));
        const std::optional<game::DataClass> saved = game::SaveSystem::LoadData(dir.path());
        ASSERT_TRUE(saved.has_value()) << "the record is saved";
        const game::DataClass first_start;
        // The balance must equal that of a new record: what was granted has been spent to the last
        // coin.
        EXPECT_FLOAT_EQ(saved->CoinCount, first_start.CoinCount) << "the coins for them were granted";
        // Both grow by a fixed step per purchase and do not compound: five purchases add five
        // steps to the multiplier and five price steps to 100. The price checked is the one the
        // next purchase would cost.
        const float multiplier = 1.f + game::kUpgradeStep * static_cast<float>(times);
        const std::int32_t price = 100 + game::kUpgradePriceStep * times;
        // A tolerance is needed because adding a float step several times can round differently
        // from one multiplication.
        EXPECT_NEAR(saved->healthMultiplier, multiplier, 1e-5f);
        EXPECT_NEAR(saved->ShieldMultiplier, multiplier, 1e-5f);
        EXPECT_NEAR(saved->SourceMultiplier, multiplier, 1e-5f);
        EXPECT_NEAR(saved->DamageMultiplier, multiplier, 1e-5f);
        EXPECT_EQ(saved->healthMultiplierCost, price);
        EXPECT_EQ(saved->ShieldMultiplierCost, price);
        EXPECT_EQ(saved->SourceMultiplierCost, price);
        EXPECT_EQ(saved->DamageMultiplierCost, price);
        EXPECT_FALSE(saved->AK) << "no gun";
    }
}

// Arguments to be refused, and the message expected without the program's name, which the test
// puts in front.
struct BadBalance {
    std::vector<std::string> args;
    std::string message;
};

class BalanceCommandLine : public ::testing::TestWithParam<BadBalance> {};

TEST_P(BalanceCommandLine, RejectsWhatItCannotRun) {
    const CommandLine cl = parse_command_line(GetParam().args);
    EXPECT_FALSE(cl.options.has_value());
    EXPECT_EQ(cl.exit_code, kUsageError);
    const auto lines = lines_of(cl.err);
    // Stops here on empty output, since the next line reads the first element. Only that first
    // line is compared; more text may follow it.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "sourcekeeper: " + GetParam().message);
}

// The numbers sit just outside the allowed ranges: 0 and 1001 for the runs, -1 for the upgrades. A
// missing --runs is reported as an empty value, and the last two cases give the dependent options
// without --balance.
INSTANTIATE_TEST_SUITE_P(
    Values, BalanceCommandLine,
    ::testing::Values(BadBalance{{"--balance"},
                                 "--balance needs --runs N, a whole number from 1 to 1000, got ''"},
                      BadBalance{{"--balance", "--runs", "0"},
                                 "--balance needs --runs N, a whole number from 1 to 1000, got '0'"},
                      BadBalance{{"--balance", "--runs", "1001"},
                                 "--balance needs --runs N, a whole number from 1 to 1000, got '1001'"},
                      BadBalance{{"--balance", "--runs", "2", "--upgrades", "-1"},
                                 "--upgrades takes a whole number from 0 to 50, got '-1'"},
                      BadBalance{{"--runs", "3"}, "--runs and --upgrades work with --balance"},
                      BadBalance{{"--upgrades", "5"}, "--runs and --upgrades work with --balance"}));

TEST(BalanceCommandLine, TakesTheRunsTheUpgradesAndTheCap) {
    const CommandLine cl =
        parse_command_line({"--balance", "--runs", "20", "--upgrades", "5", "--seconds", "90"});
    ASSERT_TRUE(cl.options.has_value()) << cl.err;
    EXPECT_EQ(cl.options->balance_runs, 20);
    EXPECT_EQ(cl.options->balance_upgrades, 5);
    // If the cap was not parsed, -1 stands in and the comparison fails, where reading an empty
    // optional would be undefined.
    EXPECT_EQ(cl.options->seconds.value_or(-1.0), 90.0);
}

// Splits a table row at its bars and trims the spaces: "| 5 of each | 2 |" gives "5 of each" and
// "2". What stands before the first bar is dropped.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|'); // before the first bar
    while (std::getline(in, cell, '|')) {
        const auto a = cell.find_first_not_of(' ');
        const auto b = cell.find_last_not_of(' ');
        // A blank cell has no first character to cut from, and substr would throw on npos, so it
        // becomes an empty string.
        out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    // Blanks after the closing bar read as one more empty cell, which is removed here. A row that
    // ends right at the bar yields no such cell, so an empty last column would be removed as well.
    if (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

/// "q1 / median / q3" as three numbers.
std::vector<double> triple(const std::string& cell) {
    std::vector<double> v;
    std::stringstream in(cell);
    std::string part;
    while (std::getline(in, part, '/')) {
        char* end = nullptr;
        v.push_back(std::strtod(part.c_str(), &end));
        // strtod skips leading spaces and stops at the first character that is not part of the
        // number; only a space or the end may follow, so "3x" fails.
        EXPECT_TRUE(end != nullptr && (*end == ' ' || *end == '\0')) << "a number: '" << part << "'";
    }
    return v;
}

TEST(BalanceTable, TwoShortRunsPrintAHeaderARuleAndOneRowOfQuartiles) {
    for (const char* upgrades : {"0", "2"}) {
        SCOPED_TRACE(upgrades);
        const auto run = test_support::run_program(
            {"--balance", "--runs", "2", "--upgrades", upgrades, "--seconds", "20"}, {}, 120);
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const auto lines = lines_of(run.out);
        // The fatal check guards the indexing of the three lines below.
        ASSERT_EQ(lines.size(), 3u) << run.out;
        const auto header = cells(lines[0]);
        const std::vector<std::string> expected_header{
            "upgrades bought",          "runs",
            "runs over within 20 s",    "waves (q1 / median / q3)",
            "kills (q1 / median / q3)", "coins earned (q1 / median / q3)"};
        EXPECT_EQ(header, expected_header);
        EXPECT_EQ(cells(lines[1]), std::vector<std::string>(6, "---"));
        const auto row = cells(lines[2]);
        ASSERT_EQ(row.size(), 6u) << lines[2];
        EXPECT_EQ(row[0], std::string(upgrades) + " of each");
        EXPECT_EQ(row[1], "2");
        // How many runs end in time is not fixed, only that it lies between none and both.
        const int over = std::atoi(row[2].c_str());
        EXPECT_GE(over, 0);
        EXPECT_LE(over, 2);
        // The last three columns hold quartiles. Only their sign and order are checked, so the
        // results themselves may shift.
        for (std::size_t i = 3; i < 6; ++i) {
            const auto q = triple(row[i]);
            ASSERT_EQ(q.size(), 3u) << row[i];
            EXPECT_GE(q[0], 0.0) << row[i];
            EXPECT_LE(q[0], q[1]) << row[i];
            EXPECT_LE(q[1], q[2]) << row[i];
        }
        const auto waves = triple(row[3]);
        // With two runs the lower quartile lies a quarter of the way from the smaller count to the
        // larger: 0 and 1 waves would give 0.25 and fail.
        EXPECT_GE(waves[0], 1.0) << "the first wave starts within 20 seconds";
    }
}

} // namespace
} // namespace sk::app
