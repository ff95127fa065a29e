/*
 * Measures game balance by letting a bot play a batch of seeded runs and condensing them into one
 * table row. run_balance hands the seeds to play_in_children, or to a plain loop where there are
 * no processes, and each seed goes through play_balance_run. That function ties two runtimes
 * together through one scratch data directory: the shop writes its purchases there, and the arena
 * then starts from the same record, so the shop must come first. balance_table summarises the runs
 * marked ok, and the failed ones are reported by seed and turn the exit code to 1.
 */
#include "app/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "app/report.h"
#include "app/scratch_dir.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/data_dir.h"
#include "game/bot/autoplay.h"
#include "game/progress/HighScore.h"
#include "game/progress/shop_goods.h"

namespace sk::app {

namespace {

// The fixed step of a run: game time is counted in these steps, not by the clock, so a cap of 1800
// s is 108000 frames however fast they are computed.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kShopScene = 1;
constexpr int kArenaScene = 2;

// A key that is absent or not a number reads as 0, so a caller that must tell "unknown" from
// "none" has to look at the report itself, as play_balance_run does for the coins.
double number(const nlohmann::json& report, const char* key) {
    const auto it = report.find(key);
    return it != report.end() && it->is_number() ? it->get<double>() : 0.0;
}

// One decimal, with a trailing ".0" cut off: 12.5 stays "12.5" and 1800.0 becomes "1800".
std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    return s;
}

std::string cell(const Quartiles& q) {
    return fixed(q.q1) + " / " + fixed(q.median) + " / " + fixed(q.q3);
}

#if !defined(__EMSCRIPTEN__)
/// Plays every seed in child processes, a few at once: each run is a process of its own, as a
/// headless run from the command line is.
std::vector<BalanceRun> play_in_children(int runs, int upgrades, double cap) {
    // Sized at the start so that each result is stored at its seed's index (seed 1 at 0), which
    // keeps the order by seed.
    std::vector<BalanceRun> results(static_cast<std::size_t>(runs));
    // hardware_concurrency may return 0 when the count is unknown; the outer max still lets one
    // child run.
    const int at_once =
        std::max(1, std::min<int>(runs, static_cast<int>(std::thread::hardware_concurrency())));
    struct Child {
        pid_t pid;
        int fd;
        std::size_t index;
    };
    std::vector<Child> children;
    // fork copies unwritten stdio buffers into the child, which could then print the parent's text
    // a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    // Collects one child: reads its result to the end of the pipe, then waits for the process so
    // that it does not stay a zombie. The struct crosses as raw bytes, which works because both
    // sides are the same program and BalanceRun holds plain numbers and flags; a pointer or string
    // member would break it.
    auto reap = [&](Child c) {
        BalanceRun r;
        std::size_t got = 0;
        auto* bytes = reinterpret_cast<char*>(&r);
        while (got < sizeof r) {
            const ssize_t n = ::read(c.fd, bytes + got, sizeof r - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(c.fd);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        // A result counts when it came whole and the child exited with 0. After a crash or a short
        // read the entry keeps its defaults and gets just its seed, so the failure can still be
        // named.
        if (got == sizeof r && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            results[c.index] = r;
        else
            results[c.index].seed = c.index + 1; // not ok
    };
    for (int i = 0; i < runs; ++i) {
        // With all places taken, the oldest child is awaited, even if a younger one is done
        // sooner. With 4 places, seed 5 starts once seed 1 has been collected.
        if (static_cast<int>(children.size()) >= at_once) {
            reap(children.front());
            children.erase(children.begin());
        }
        const std::uint64_t seed = static_cast<std::uint64_t>(i) + 1;
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) {
            // Without a pipe the run is played here instead, holding up the loop until it is over,
            // so the seed is not lost.
            results[static_cast<std::size_t>(i)] = play_balance_run(seed, upgrades, cap);
            continue;
        }
        const pid_t pid = ::fork();
        // The child leaves through _exit on both paths: returning would carry on the parent's
        // loop, and exit would run the parent's cleanup a second time.
        if (pid == 0) {
            ::close(pipe_fds[0]);
            const BalanceRun r = play_balance_run(seed, upgrades, cap);
            const auto* bytes = reinterpret_cast<const char*>(&r);
            std::size_t put = 0;
            // write may take fewer bytes than asked, so it goes on from where the last call
            // stopped.
            while (put < sizeof r) {
                const ssize_t n = ::write(pipe_fds[1], bytes + put, sizeof r - put);
                if (n <= 0)
                    ::_exit(1);
                put += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(pipe_fds[1]);
        // The parent's write end is closed by now; while it stayed open, reap's read would not see
        // the end of the pipe after a child died early.
        if (pid < 0) {
            ::close(pipe_fds[0]);
            results[static_cast<std::size_t>(i)] = play_balance_run(seed, upgrades, cap);
            continue;
        }
        children.push_back({pid, pipe_fds[0], static_cast<std::size_t>(i)});
    }
    // The loop above collects a child just when it needs the place, so the last ones are still
    // outstanding here.
    for (const Child& c : children)
        reap(c);
    return results;
}
#endif

} // namespace

// Works on the live record of a headless shop runtime, which is destroyed on return, before the
// caller starts the arena on the same directory.
bool buy_upgrades(const std::filesystem::path& dir, std::uint64_t seed, int times) {
    Options shop;
    shop.scene = kShopScene;
    shop.seed = seed;
    shop.headless = true; // nobody plays it: its content comes from the user's cache, as the run's
    const std::unique_ptr<Runtime> runtime = start_runtime(shop, dir);
    Scene* scene = runtime->scene();
    game::HighScore* record = scene ? scene->find_object_of_type<game::HighScore>(true) : nullptr;
    if (!record)
        return false;
    // Bought in rounds, one of each upgrade per round, so two times means the whole list twice.
    for (int i = 0; i < times; ++i)
        for (const game::UpgradeGood& good : game::kUpgrades) {
            const std::string name(good.name);
            // Read anew for each purchase, since the last round put it up, and kept in a local so
            // that the grant, the charge and the price change all use the same amount.
            const int price = record->*good.cost;
            record->RewardedADS(price);
            record->BuyingSomething(name, price);
            record->ModifyPrice(name, price);
        }
    return true;
}

nlohmann::json play_bot_run(const std::filesystem::path& dir, std::uint64_t seed, double cap_seconds) {
    Options arena;
    arena.scene = kArenaScene;
    arena.seed = seed;
    arena.headless = true;
    arena.autoplay = true;
    const std::unique_ptr<Runtime> runtime = start_runtime(arena, dir);
    // The bot's seed is derived from the run's, so a seed fixes both the arena and the player in
    // it.
    runtime->emplace_service<game::bot::Autoplay>(*runtime, game::bot::bot_seed(seed));
    RunWatch watch(*runtime);
    // Rounded because kFrame is not exact in binary: a quotient just under 108000 would lose a
    // frame if cut off.
    const long long frames = std::llround(cap_seconds / kFrame);
    long long end_at = -1; // a second after the run is over, its payment saved
    for (long long i = 0; i < frames && !runtime->quit_requested(); ++i) {
        runtime->frame(kFrame);
        watch.after_frame(0.0);
        // Set once, at the first frame that finds the run over. If that is the 100th frame, end_at
        // is 160 and the loop stops after 60 more; the cap still holds, so a run ending close to
        // it gets less than that second.
        if (end_at < 0 && watch.run_over())
            end_at = i + 1 + std::llround(1.0 / kFrame);
        if (end_at >= 0 && i + 1 >= end_at)
            break;
    }
    return watch.report(seed, 0.0, dir);
}

// Every early return leaves ok false with the seed filled in. The scratch directory is a local
// here and so outlives both runtimes that use it.
BalanceRun play_balance_run(std::uint64_t seed, int upgrades, double cap_seconds) {
    BalanceRun result;
    result.seed = seed;
    const ScratchDir scratch("sk-balance");
    if (scratch.path().empty())
        return result;
    const std::optional<std::filesystem::path> dir = platform::prepare_data_dir(scratch.path());
    if (!dir)
        return result;
    // With no upgrades the shop is not started at all and the arena makes its own first record.
    if (upgrades > 0 && !buy_upgrades(*dir, seed, upgrades))
        return result;

    const nlohmann::json report = play_bot_run(*dir, seed, cap_seconds);
    result.waves = static_cast<int>(number(report, "waves_started"));
    result.kills = number(report, "kills");
    result.coins_earned = number(report, "coins_after") - number(report, "coins_before");
    // number() has turned a balance that is not a number into 0, so with 500 coins before, the
    // difference would read as a loss of 500. The type is checked before the run may count.
    if (!report["coins_after"].is_number()) {
        log::error("The balance run of seed " + std::to_string(seed) +
                   " has no saved balance: " + report.value("coins_after_error", std::string()));
        return result; // not ok: the coins it earned are not known
    }
    // A run stopped by the cap has run_over false but is still ok and enters the table.
    result.run_over = report.value("run_over", false);
    result.game_seconds = number(report, "game_seconds");
    result.ok = true;
    return result;
}

// Takes its own copy because it sorts. The return for no values also protects size() - 1 below,
// which would wrap round at zero.
Quartiles quartiles(std::vector<double> values) {
    Quartiles q;
    if (values.empty())
        return q;
    std::sort(values.begin(), values.end());
    auto at = [&](double p) {
        // For 10, 20, 30, 40 the first quartile lies at 0.75, giving 17.5, and the median at 1.5,
        // giving 25. A single value has position 0, and the min keeps hi on it.
        const double pos = p * static_cast<double>(values.size() - 1);
        const auto lo = static_cast<std::size_t>(std::floor(pos));
        const std::size_t hi = std::min(lo + 1, values.size() - 1);
        return values[lo] + (values[hi] - values[lo]) * (pos - static_cast<double>(lo));
    };
    q.q1 = at(0.25);
    q.median = at(0.5);
    q.q3 = at(0.75);
    return q;
}

// Runs that are not ok are left out, so the "runs" column may be smaller than the number asked
// for; with none left the cells read "0 / 0 / 0".
std::string balance_table(const std::vector<BalanceRun>& runs, int upgrades, double cap_seconds) {
    std::vector<double> waves, kills, coins;
    int over = 0;
    for (const BalanceRun& r : runs) {
        if (!r.ok)
            continue;
        waves.push_back(r.waves);
        kills.push_back(r.kills);
        coins.push_back(r.coins_earned);
        over += r.run_over ? 1 : 0;
    }
    std::ostringstream out;
    out << "| upgrades bought | runs | runs over within " << fixed(cap_seconds)
        << " s | waves (q1 / median / q3) | kills (q1 / median / q3) | coins earned (q1 / median / q3) |\n";
    out << "|---|---|---|---|---|---|\n";
    out << "| " << upgrades << " of each | " << waves.size() << " | " << over << " | "
        << cell(quartiles(waves)) << " | " << cell(quartiles(kills)) << " | " << cell(quartiles(coins))
        << " |\n";
    return out.str();
}

int run_balance(const Options& opt) {
    const double cap = opt.seconds.value_or(kBalanceCapSeconds);
    // Set before the forks, so the children inherit it.
    log::set_console_level(log::Level::Error); // the table is what is printed
    std::vector<BalanceRun> runs;
#if !defined(__EMSCRIPTEN__)
    runs = play_in_children(opt.balance_runs, opt.balance_upgrades, cap);
#else
    for (int i = 1; i <= opt.balance_runs; ++i)
        runs.push_back(play_balance_run(static_cast<std::uint64_t>(i), opt.balance_upgrades, cap));
#endif
    int failed = 0;
    // Failures go to stderr and the table to stdout, so redirected output holds the table alone,
    // and it is printed even when some seeds failed.
    for (const BalanceRun& r : runs)
        if (!r.ok) {
            std::fprintf(stderr, "sourcekeeper: the balance run of seed %llu could not be played\n",
                         static_cast<unsigned long long>(r.seed));
            ++failed;
        }
    const std::string table = balance_table(runs, opt.balance_upgrades, cap);
    std::fputs(table.c_str(), stdout);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

} // namespace sk::app
