#pragma once
// The balance table (--balance --runs N [--upgrades K]): N headless autoplay runs, seeds 1 to N,
// each from a fresh first-start record in a temporary data directory (with each of the four
// upgrades bought K times in it first, through the record's own purchase operations, the coins
// for them granted), each until the run is over or the cap of game time. The table gives the
// quartiles and median of the waves reached, the kills and the coins earned.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace sk::app {

/// Game time a balance run is given at most when --seconds does not say.
inline constexpr double kBalanceCapSeconds = 1800.0;
inline constexpr int kMaxBalanceRuns = 1000;
inline constexpr int kMaxBalanceUpgrades = 50;

struct BalanceRun {
    std::uint64_t seed = 0;
    int waves = 0;
    double kills = 0.0;
    double coins_earned = 0.0; ///< the record's balance after the run less before it
    bool run_over = false;
    double game_seconds = 0.0;
    bool ok = false; ///< the run could be played (a data directory, a record)
};

/// Buys each of the four upgrades `times` times in the record of `data_dir` (a first-start one
/// when there is none) as the shop's buttons do: its price granted, charged, the multiplier
/// raised, the price put up, each step saved. False when the shop scene has no record.
bool buy_upgrades(const std::filesystem::path& data_dir, std::uint64_t seed, int times);

/// One bot run of the arena in this process, from the record in `dir`, until a second after the
/// run is over (its payment saved) or `cap_seconds` of game time: its run report.
nlohmann::json play_bot_run(const std::filesystem::path& dir, std::uint64_t seed, double cap_seconds);

/// One run: a fresh record in a temporary directory, the upgrades bought, the arena played by
/// the bot until the run is over (and a second more, for the payment to be saved) or the cap.
BalanceRun play_balance_run(std::uint64_t seed, int upgrades, double cap_seconds);

struct Quartiles {
    double q1 = 0.0;
    double median = 0.0;
    double q3 = 0.0;
};

/// Quartiles by linear interpolation between the sorted values (the median of an even count is
/// the mean of the middle two); all zero for no values.
Quartiles quartiles(std::vector<double> values);

/// The table as Markdown: a header, its rule and one row of this set of runs.
std::string balance_table(const std::vector<BalanceRun>& runs, int upgrades, double cap_seconds);

/// Plays the runs (several at once in child processes where the platform has them), prints the
/// table; the process exit code.
int run_balance(const Options& options);

} // namespace sk::app
