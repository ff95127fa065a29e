/*
 * Turns the arguments after the program's name into either a filled Options or a text to print
 * with an exit code. CLI11 splits the arguments and keeps the number options as plain text; the
 * helpers here convert that text, so the accepted forms and ranges are set in this code. The
 * checks run in a fixed order: parse errors and help, version, empty values, options that exclude
 * others, number ranges, then combinations. The first check that fails returns a usage error, and
 * Options goes into the result only after the last one, so its presence tells the caller to run.
 */
#include "app/command_line.h"

#include "app/balance.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <CLI/CLI.hpp>

namespace sk::app {

namespace {

/// Only digits: no sign, no blanks, no fraction, nothing after. Nothing when above `max`.
std::optional<std::uint64_t> whole_number(const std::string& text, std::uint64_t max) {
    // 2^64-1 has 20 digits, so a longer text is refused at once, even when its extra digits are
    // leading zeros.
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so that value * 10 + digit neither passes max nor wraps
        // around. With max 8192, "8192" reaches value 819 and digit 2: (8192 - 2) / 10 is 819, so
        // it passes; with "8193" the limit is 818 and it is refused. The test of digit > max comes
        // first because max - digit is unsigned and would wrap for a small max, such as digit 5
        // with max 2.
        if (digit > max || value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

/// A plain decimal number, all of the text: digits with an optional fraction, nothing else (no
/// sign, blanks, exponent or hexadecimal, which strtod would take).
std::optional<double> decimal_number(const std::string& text) {
    // The characters are counted before strtod sees them. "5." and ".5" pass, as one digit on
    // either side of the point is enough; "." alone and "1.2.3" do not.
    std::size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end test also catches a locale whose decimal point is not '.', where strtod would stop
    // early and return just the whole part.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Leaves options unset, which is what makes the caller print the message and exit.
CommandLine usage_error(const std::string& message) {
    CommandLine result;
    result.exit_code = kUsageError;
    result.err = "sourcekeeper: " + message + "\nRun with --help for more information.\n";
    return result;
}

// Quotes the text as it was typed, so an empty value shows up as '' in the message.
std::string got(const std::string& text) {
    return ", got '" + text + "'";
}

} // namespace

// Nothing is printed here and the process is not ended: both the texts and the exit code go back
// in the result, which lets a test look at them.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CLI::App cli{"Sourcekeeper: defend the Source from waves of triangles."};
    cli.name("sourcekeeper");
    Options opt;
    bool version = false;
    // The number options are bound to text, not to numbers, so that whole_number and
    // decimal_number decide what counts as a number and the error can quote the original.
    std::string scene, seed, seconds, fps, size;
    cli.add_flag("--version", version, "Print the version and exit");
    // The returned pointers are kept because a bound variable alone cannot tell an option left out
    // from one given its default or an empty value; count() on the option can.
    CLI::Option* data_dir_given = cli.add_option(
        "--data-dir", opt.data_dir,
        "Directory of the save file (default: the per-user data directory; a temporary one for runs no "
        "person plays)");
    CLI::Option* scene_given =
        cli.add_option("--scene", scene, "Start in scene N: 0 menu, 1 shop, 2 arena (default 0)")
            ->type_name("N");
    CLI::Option* seed_given =
        cli.add_option("--seed", seed, "Seed of the shared random generator, a whole number 0 or more")
            ->type_name("N");
    cli.add_flag("--headless", opt.headless,
                 "No window and no audio device: runs exact 1/60 s frames for --seconds T, which it needs");
    CLI::Option* seconds_given =
        cli.add_option(
               "--seconds", seconds,
               "Frame time to run, 0 to 86400 seconds (needed by --headless; in a window, quits after it)")
            ->type_name("T");
    CLI::Option* screenshot_given =
        cli.add_option("--screenshot", opt.screenshot, "With --headless: write the last frame as a PNG")
            ->type_name("FILE");
    CLI::Option* size_given =
        cli.add_option("--size", size, "Screenshot or window size WxH (default 1920x1080)")->type_name("WxH");
    cli.add_flag("--fullscreen", opt.fullscreen, "Play full screen");
    CLI::Option* fps_given =
        cli.add_option("--fps", fps,
                       "Frames a second at most, 10 to 1000 (default: the display's vsync, else 60)")
            ->type_name("N");
    cli.add_flag("--print-progress", opt.print_progress, "Print the progress record and exit");
    cli.add_flag("--autoplay", opt.autoplay,
                 "The built-in player plays (headless: the run ends a second after it is over)");
    CLI::Option* report_given =
        cli.add_option("--report", opt.report, "With --headless: write the run's report as JSON")
            ->type_name("FILE");
    CLI::Option* record_given =
        cli.add_option("--record", opt.record, "Write the seed and every frame's input to FILE")
            ->type_name("FILE");
    CLI::Option* replay_given =
        cli.add_option("--replay", opt.replay, "Play back a record made with --record (its seed and scene)")
            ->type_name("FILE");
    CLI::Option* verify_given =
        cli.add_option("--verify", opt.verify,
                       "Replay a record made with --record headless and print its verified result as JSON "
                       "(exit status 1 when it does not reach the result it claims)")
            ->type_name("FILE");
    CLI::Option* ghost_given =
        cli.add_option(
               "--ghost", opt.ghost,
               "Race the run of a record made with --record: a faint cube follows its path in the arena")
            ->type_name("FILE");
    CLI::Option* challenge_given =
        cli.add_option("--challenge", opt.challenge,
                       "Play the run a challenge file holds (its seed and start) against the sender's result")
            ->type_name("FILE");
    CLI::Option* challenge_link_given =
        cli.add_option(
               "--challenge-link", opt.challenge_link,
               "Play the run a challenge link's value (after ?challenge=) names against the sender's result")
            ->type_name("VALUE");
    CLI::Option* share_given =
        cli.add_option("--share", opt.share,
                       "Write a record made with --record as a challenge file beside it (RECORD.skchallenge)")
            ->type_name("RECORD");
    bool balance = false;
    std::string runs, upgrades;
    cli.add_flag("--balance", balance,
                 "Print the balance table of --runs N autoplay runs (seeds 1 to N, each at most --seconds T, "
                 "default 1800)");
    CLI::Option* runs_given =
        cli.add_option("--runs", runs, "With --balance: the number of runs, 1 to 1000")->type_name("N");
    CLI::Option* upgrades_given =
        cli.add_option("--upgrades", upgrades, "With --balance: each upgrade bought K times first, 0 to 50")
            ->type_name("K");

    CommandLine result;
    try {
        // The arguments are passed as a vector of their own because parse consumes it, and args is
        // const.
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        // CLI11 reports --help as a ParseError too, with exit code 0. Its exit() writes the help
        // or the error into the two streams and returns the code.
        const int code = cli.exit(e, out, err);
        result.out = out.str();
        result.err = err.str();
        // CLI11 has a different code for each kind of error; they all become kUsageError, while 0
        // for help stays 0.
        result.exit_code = code == 0 ? 0 : kUsageError;
        return result;
    }
    // Comes before the other checks, so --version wins over a wrong value elsewhere: "--version
    // --seed x" prints the version.
    if (version) {
        result.out = std::string("sourcekeeper ") + SK_VERSION + "\n";
        return result;
    }

    // An empty value is a value, and a wrong one: never the same as leaving the option out.
    const struct {
        const CLI::Option* option;
        // Refers to the field in opt that the parse has already filled, so nothing is copied.
        const std::string& value;
        const char* what;
    } paths[] = {
        {data_dir_given, opt.data_dir, "--data-dir takes a directory"},
        {screenshot_given, opt.screenshot, "--screenshot takes a file name"},
        {report_given, opt.report, "--report takes a file name"},
        {record_given, opt.record, "--record takes a file name"},
        {replay_given, opt.replay, "--replay takes a file name"},
        {verify_given, opt.verify, "--verify takes a file name"},
        {ghost_given, opt.ghost, "--ghost takes a file name"},
        {challenge_given, opt.challenge, "--challenge takes a file name"},
        {share_given, opt.share, "--share takes a file name"},
        {challenge_link_given, opt.challenge_link, "--challenge-link takes a link's value"},
    };
    // Later code takes an empty path to mean that the option was not given (replaying below does),
    // so an empty value has to be stopped here or it would be ignored in silence.
    for (const auto& p : paths)
        if (p.option->count() > 0 && p.value.empty())
            return usage_error(p.what + got(""));
    const auto given = [](const CLI::Option* option) { return option->count() > 0; };
    // A record is verified as it is: from its own seed, scene and start files, nothing else.
    if (given(verify_given))
        for (const CLI::Option* option : cli.get_options())
            if (option != verify_given && option->count() > 0)
                return usage_error("--verify FILE takes no other options");
    if (given(share_given))
        for (const CLI::Option* option : cli.get_options())
            if (option != share_given && option->count() > 0)
                return usage_error("--share RECORD takes no other options");
    // The challenge gives the seed and the start; where the player's own record is, is theirs.
    if (given(challenge_given) && given(challenge_link_given))
        return usage_error("--challenge and --challenge-link: one challenge at a time");
    // The list names what is allowed, so a new option is refused with a challenge until it is
    // added here. --fullscreen is compared by name because no pointer to that flag was kept.
    // "--challenge f --seed 3" and "--challenge f --headless" both end here.
    for (const CLI::Option* challenge : {challenge_given, challenge_link_given})
        if (given(challenge))
            for (const CLI::Option* option : cli.get_options())
                if (option != challenge && option != data_dir_given && option != size_given &&
                    option != fps_given && option->count() > 0 && option->get_name() != "--fullscreen")
                    return usage_error(challenge->get_name() +
                                       " takes only --data-dir, --size, --fps and --fullscreen");

    if (given(scene_given)) {
        // The upper limit 2 is given to whole_number, so a result that exists is already a valid
        // scene and the cast to int cannot lose anything.
        const auto n = whole_number(scene, 2);
        if (!n)
            return usage_error("--scene takes a whole number 0, 1 or 2" + got(scene));
        opt.scene = static_cast<int>(*n);
    }
    if (given(seed_given)) {
        // Takes the whole range of the type: 18446744073709551615 passes, and one more is refused
        // by the overflow test, not wrapped to 0.
        const auto n = whole_number(seed, std::numeric_limits<std::uint64_t>::max());
        if (!n)
            return usage_error("--seed takes a whole number from 0 to 2^64-1" + got(seed));
        opt.seed = *n;
        // Zero is a valid seed, so a separate flag has to say that it was given; the check against
        // --replay below reads it.
        opt.seed_given = true;
    }
    if (given(seconds_given)) {
        const auto t = decimal_number(seconds);
        if (!t || *t < 0.0 || *t > kMaxSeconds)
            return usage_error("--seconds takes a number of seconds from 0 to 86400" + got(seconds));
        // Zero is accepted. opt.seconds then holds 0, which is not the same as being unset, so
        // "--headless --seconds 0" passes the check below.
        opt.seconds = *t;
    }
    if (given(fps_given)) {
        const auto n = whole_number(fps, kMaxFps);
        // whole_number checks just the upper limit, so the lower one is tested here: 9 is refused,
        // 10 passes.
        if (!n || *n < static_cast<std::uint64_t>(kMinFps))
            return usage_error("--fps takes a whole number from 10 to 1000" + got(fps));
        opt.fps = static_cast<int>(*n);
        opt.fps_given = true;
    }
    if (given(size_given)) {
        const auto x = size.find('x');
        // Without an 'x', x is npos and substr gives the whole text, so "1920" yields a width but
        // no height and is refused. "1920x1080" is split at position 4; in "1920x1080x2" the
        // height's text still holds an 'x', which whole_number refuses.
        const auto w = whole_number(size.substr(0, x), 8192);
        const auto h = x == std::string::npos ? std::nullopt : whole_number(size.substr(x + 1), 8192);
        if (!w || !h || *w < 16 || *h < 16)
            return usage_error("--size takes WxH, each from 16 to 8192" + got(size));
        opt.width = static_cast<int>(*w);
        opt.height = static_cast<int>(*h);
        opt.size_given = true;
    }
    if (balance) {
        // When --runs was left out, runs is empty and whole_number returns nothing, so a missing
        // count and a wrong one give the same error.
        const auto n = whole_number(runs, kMaxBalanceRuns);
        if (!n || *n < 1)
            return usage_error("--balance needs --runs N, a whole number from 1 to 1000" + got(runs));
        // Upgrades left out means 0; given, the text must be a number from 0 to 50.
        const auto k = !given(upgrades_given) ? std::optional<std::uint64_t>(0)
                                              : whole_number(upgrades, kMaxBalanceUpgrades);
        if (!k)
            return usage_error("--upgrades takes a whole number from 0 to 50" + got(upgrades));
        opt.balance_runs = static_cast<int>(*n);
        opt.balance_upgrades = static_cast<int>(*k);
    } else if (given(runs_given) || given(upgrades_given)) {
        return usage_error("--runs and --upgrades work with --balance");
    }
    // A path is enough to tell, since an empty --replay was refused above.
    const bool replaying = !opt.replay.empty();
    // A headless run has no window to close, so something has to end it: the given time, the end
    // of the replayed record, or --print-progress, which plays nothing.
    if (opt.headless && !opt.seconds && !opt.print_progress && !replaying)
        return usage_error("--headless needs --seconds T, the frame time to run");
    if (!opt.screenshot.empty() && !opt.headless)
        return usage_error("--screenshot works with --headless");
    if (!opt.report.empty() && !opt.headless)
        return usage_error("--report works with --headless");
    // The bot and the record would both supply the input of the same run.
    if (replaying && (opt.autoplay || !opt.record.empty()))
        return usage_error("--replay plays a record: not with --autoplay or --record");
    if (!opt.ghost.empty() && (balance || opt.print_progress))
        return usage_error("--ghost races a run: not with --balance or --print-progress");
    // Options has no flag for a given scene, so the CLI11 option is asked; "--scene 0" is refused
    // too, although 0 is the default.
    if (replaying && (opt.seed_given || given(scene_given)))
        return usage_error("--replay takes the seed and scene of its record: not --seed or --scene");
    // Past this point the exit code stays 0 and both texts stay empty.
    result.options = opt;
    return result;
}

} // namespace sk::app
