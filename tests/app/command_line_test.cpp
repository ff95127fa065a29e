// The command line as a player types it: what it accepts, and a short message naming the flag and
// what it takes for everything else.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>

#include "app/command_line.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using test_support::lines_of;

// One command line that must be refused. The message leaves out the program's name, which the test
// puts in front.
struct Rejected {
    std::vector<std::string> args;
    std::string message; // the first line of standard error, after the program's name
};

// gtest finds this function by the type of its argument, so it must stay in the same namespace as
// Rejected. A failing case is then shown as the command line that was typed.
void PrintTo(const Rejected& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << a << ' ';
}

class RejectedCommandLine : public ::testing::TestWithParam<Rejected> {};

// Each refusal has the same shape: no options, the usage exit code, nothing for standard output,
// and two lines for standard error. A new message in the parser has to keep to it.
TEST_P(RejectedCommandLine, NamesTheFlagAndWhatItTakesInOneShortLine) {
    const Rejected& c = GetParam();
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_FALSE(cl.options.has_value());
    EXPECT_EQ(cl.exit_code, kUsageError);
    EXPECT_TRUE(cl.out.empty());
    const auto lines = lines_of(cl.err);
    // Must be an ASSERT, since both lines are indexed right after it.
    ASSERT_EQ(lines.size(), 2u) << cl.err;
    EXPECT_EQ(lines[0], "sourcekeeper: " + c.message);
    EXPECT_EQ(lines[1], "Run with --help for more information.");
    // Keeps the message short enough to read at a glance; the values quoted in the cases count
    // towards the 100 characters.
    EXPECT_LT(lines[0].size(), 100u);
}

// The start of each message up to the value, which the cases add in quotes. The ranges stand here
// as text, so a changed limit in the parser needs a change here and in the boundary cases of both
// tables.
const std::string kSeconds = "--seconds takes a number of seconds from 0 to 86400, got ";
const std::string kSeed = "--seed takes a whole number from 0 to 2^64-1, got ";
const std::string kScene = "--scene takes a whole number 0, 1 or 2, got ";
const std::string kFps = "--fps takes a whole number from 10 to 1000, got ";
const std::string kSize = "--size takes WxH, each from 16 to 8192, got ";

// The cases sit just outside what is accepted where a range has an edge: 86400.5 seconds, 9 and
// 1001 frames a second, a width of 15, and a seed of 18446744073709551616, which is 2^64 and one
// more than 64 bits hold. The others are forms that number parsers often let through, such as nan,
// inf, hexadecimal, exponents, a leading plus or space, and trailing letters. The last groups
// cover options that are missing their partner or do not go together.
INSTANTIATE_TEST_SUITE_P(
    Values, RejectedCommandLine,
    ::testing::Values(
        Rejected{{"--headless", "--seconds", "nan"}, kSeconds + "'nan'"},
        Rejected{{"--headless", "--seconds", "NaN"}, kSeconds + "'NaN'"},
        Rejected{{"--headless", "--seconds", "inf"}, kSeconds + "'inf'"},
        Rejected{{"--headless", "--seconds", "-inf"}, kSeconds + "'-inf'"},
        Rejected{{"--headless", "--seconds", "-5"}, kSeconds + "'-5'"},
        Rejected{{"--headless", "--seconds=-0.5"}, kSeconds + "'-0.5'"},
        Rejected{{"--headless", "--seconds", "1e400"}, kSeconds + "'1e400'"},
        Rejected{{"--headless", "--seconds", "86400.5"}, kSeconds + "'86400.5'"},
        Rejected{{"--headless", "--seconds", "3s"}, kSeconds + "'3s'"},
        Rejected{{"--seed", "-1"}, kSeed + "'-1'"}, Rejected{{"--seed", "+3"}, kSeed + "'+3'"},
        Rejected{{"--seed", "1.5"}, kSeed + "'1.5'"},
        Rejected{{"--seed", "18446744073709551616"}, kSeed + "'18446744073709551616'"},
        Rejected{{"--seed", "99999999999999999999999"}, kSeed + "'99999999999999999999999'"},
        Rejected{{"--scene", "1.5"}, kScene + "'1.5'"}, Rejected{{"--scene", "3"}, kScene + "'3'"},
        Rejected{{"--scene", "-1"}, kScene + "'-1'"}, Rejected{{"--scene", "arena"}, kScene + "'arena'"},
        Rejected{{"--fps", "0"}, kFps + "'0'"}, Rejected{{"--fps", "9"}, kFps + "'9'"},
        Rejected{{"--fps", "1001"}, kFps + "'1001'"}, Rejected{{"--fps", "59.9"}, kFps + "'59.9'"},
        Rejected{{"--size", "15x100"}, kSize + "'15x100'"}, Rejected{{"--size", "800"}, kSize + "'800'"},
        Rejected{{"--size", "800x"}, kSize + "'800x'"},
        Rejected{{"--size", "800x600x2"}, kSize + "'800x600x2'"},
        Rejected{{"--size", "-800x600"}, kSize + "'-800x600'"},
        Rejected{{"--headless"}, "--headless needs --seconds T, the frame time to run"},
        Rejected{{"--headless", "--scene", "2", "--screenshot", "a.png"},
                 "--headless needs --seconds T, the frame time to run"},
        Rejected{{"--screenshot", "a.png"}, "--screenshot works with --headless"},
        // An empty value is not a value left out; a number is written in decimal.
        Rejected{{"--data-dir", ""}, "--data-dir takes a directory, got ''"},
        Rejected{{"--scene", ""}, kScene + "''"}, Rejected{{"--seed", ""}, kSeed + "''"},
        Rejected{{"--fps", ""}, kFps + "''"}, Rejected{{"--size", ""}, kSize + "''"},
        Rejected{{"--headless", "--seconds", ""}, kSeconds + "''"},
        Rejected{{"--headless", "--seconds", "0x10"}, kSeconds + "'0x10'"},
        Rejected{{"--headless", "--seconds", "0x1p3"}, kSeconds + "'0x1p3'"},
        Rejected{{"--headless", "--seconds", " 5"}, kSeconds + "' 5'"},
        Rejected{{"--headless", "--seconds", "+5"}, kSeconds + "'+5'"},
        Rejected{{"--headless", "--seconds", "1e3"}, kSeconds + "'1e3'"},
        Rejected{{"--headless", "--seconds", "."}, kSeconds + "'.'"},
        Rejected{{"--headless", "--seconds", "1.2.3"}, kSeconds + "'1.2.3'"},
        Rejected{{"--record", ""}, "--record takes a file name, got ''"},
        Rejected{{"--replay", ""}, "--replay takes a file name, got ''"},
        Rejected{{"--verify", ""}, "--verify takes a file name, got ''"},
        Rejected{{"--ghost", ""}, "--ghost takes a file name, got ''"},
        Rejected{{"--ghost", "run.jsonl", "--print-progress"},
                 "--ghost races a run: not with --balance or --print-progress"},
        Rejected{{"--verify", "run.jsonl", "--seed", "3"}, "--verify FILE takes no other options"},
        Rejected{{"--headless", "--verify=run.jsonl"}, "--verify FILE takes no other options"},
        Rejected{{"--verify", "run.jsonl", "--data-dir", "d"}, "--verify FILE takes no other options"},
        Rejected{{"--headless", "--seconds", "1", "--report", ""}, "--report takes a file name, got ''"},
        Rejected{{"--headless", "--seconds", "1", "--screenshot", ""},
                 "--screenshot takes a file name, got ''"},
        Rejected{{"--balance", "--runs", ""},
                 "--balance needs --runs N, a whole number from 1 to 1000, got ''"},
        Rejected{{"--balance", "--runs", "2", "--upgrades", ""},
                 "--upgrades takes a whole number from 0 to 50, got ''"},
        Rejected{{"--runs", ""}, "--runs and --upgrades work with --balance"}),
    [](const ::testing::TestParamInfo<Rejected>& info) {
        // gtest wants test names that are unique and made of letters, digits and underscores. The
        // index comes first because different arguments can come out alike once their signs are
        // replaced, as -5 and +5 do.
        std::string name = std::to_string(info.index);
        // The fifth case, --headless --seconds -5, becomes 4__headless__seconds_5. The cast is
        // needed because std::isalnum is undefined for negative char values.
        for (const auto& a : info.param.args)
            for (char c : a)
                name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Pins the defaults, and with them the difference between a value that was typed and one that was
// filled in: fps is 60 here while fps_given is false.
TEST(CommandLine, WithoutArgumentsOpensTheMainMenuInAWindowPacedByTheDisplay) {
    const CommandLine cl = parse_command_line({});
    // An ASSERT, because the lines after it read through the optional.
    ASSERT_TRUE(cl.options.has_value()) << cl.err;
    EXPECT_EQ(cl.options->scene, 0);
    EXPECT_FALSE(cl.options->headless);
    EXPECT_FALSE(cl.options->seconds.has_value());
    EXPECT_FALSE(cl.options->fps_given);
    EXPECT_EQ(cl.options->fps, 60);
    EXPECT_FALSE(cl.options->seed_given);
    EXPECT_FALSE(cl.options->size_given);
    EXPECT_TRUE(cl.out.empty());
    EXPECT_TRUE(cl.err.empty());
}

// The counterpart of the refused cases: the same limits approached from inside, with the values
// stored as typed.
TEST(CommandLine, TakesEveryValueAtTheEndsOfItsRange) {
    // The check is a plain function pointer, so the lambdas in the table cannot capture anything
    // and work only on the options they are given.
    struct Case {
        std::vector<std::string> args;
        void (*check)(const Options&);
    };
    // The seconds used here, such as 2.5, .5 and 7.25, are exact in binary, so comparing them with
    // EXPECT_EQ is sound; a value like 0.1 would depend on how it is rounded. 18446744073709551615
    // is 2^64-1, the largest seed. 007.25 must read as 7.25, so leading zeros do not make a number
    // octal, and a point may stand first or last as long as there is a digit.
    const Case cases[] = {
        {{"--headless", "--seconds", "0"}, [](const Options& o) { EXPECT_EQ(o.seconds, 0.0); }},
        {{"--headless", "--seconds", "86400"}, [](const Options& o) { EXPECT_EQ(o.seconds, 86400.0); }},
        {{"--headless", "--seconds=2.5"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.seconds, 2.5);
         }},
        {{"--seconds", "1"}, [](const Options& o) { EXPECT_EQ(o.seconds, 1.0); }},
        {{"--seed", "0"},
         [](const Options& o) {
             EXPECT_EQ(o.seed, 0u);
             EXPECT_TRUE(o.seed_given);
         }},
        {{"--seed", "18446744073709551615"},
         [](const Options& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
        {{"--scene", "0"}, [](const Options& o) { EXPECT_EQ(o.scene, 0); }},
        {{"--scene", "1"}, [](const Options& o) { EXPECT_EQ(o.scene, 1); }},
        {{"--fps", "10"},
         [](const Options& o) {
             EXPECT_EQ(o.fps, 10);
             EXPECT_TRUE(o.fps_given);
         }},
        {{"--fps", "1000"}, [](const Options& o) { EXPECT_EQ(o.fps, 1000); }},
        {{"--size", "16x8192"},
         [](const Options& o) {
             EXPECT_EQ(o.width, 16);
             EXPECT_EQ(o.height, 8192);
             EXPECT_TRUE(o.size_given);
         }},
        {{"--headless", "--seconds", "3", "--screenshot", "a.png", "--data-dir", "/tmp/x", "--fullscreen"},
         [](const Options& o) {
             EXPECT_EQ(o.screenshot, "a.png");
             EXPECT_EQ(o.data_dir, "/tmp/x");
             EXPECT_TRUE(o.fullscreen);
         }},
        {{"--headless", "--print-progress"}, [](const Options& o) { EXPECT_TRUE(o.print_progress); }},
        {{"--headless", "--seconds", "2."}, [](const Options& o) { EXPECT_EQ(o.seconds, 2.0); }},
        {{"--headless", "--seconds", ".5"}, [](const Options& o) { EXPECT_EQ(o.seconds, 0.5); }},
        {{"--headless", "--seconds", "007.25"}, [](const Options& o) { EXPECT_EQ(o.seconds, 7.25); }},
    };
    // The joined arguments go into the trace, so a failure inside one of the lambdas still names
    // its command line.
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const CommandLine cl = parse_command_line(c.args);
        // Ends the test at the first refused line, since the check below needs the options.
        ASSERT_TRUE(cl.options.has_value()) << cl.err;
        EXPECT_TRUE(cl.err.empty());
        // Each case checks just the fields its arguments set, not the remaining defaults.
        c.check(*cl.options);
    }
}

// Asking for help is no error, yet it gives no options either. A caller must therefore stop
// whenever options is empty and take the exit code from the result, which is 0 here.
TEST(CommandLine, HelpSaysHeadlessNeedsSeconds) {
    const CommandLine cl = parse_command_line({"--help"});
    EXPECT_FALSE(cl.options.has_value());
    EXPECT_EQ(cl.exit_code, 0);
    // These are pieces of the help text, not the whole of it, so the rest can be reworded freely,
    // but these phrases cannot.
    EXPECT_NE(cl.out.find("--seconds T, which it needs"), std::string::npos) << cl.out;
    EXPECT_NE(cl.out.find("--fps"), std::string::npos);
    EXPECT_NE(cl.out.find("0 menu, 1 shop, 2 arena (default 0)"), std::string::npos);
}

// The message must repeat the unknown argument, so that the player sees which one was not
// understood.
TEST(CommandLine, UnknownArgumentsAreAUsageError) {
    const CommandLine cl = parse_command_line({"--bogus"});
    EXPECT_FALSE(cl.options.has_value());
    EXPECT_EQ(cl.exit_code, kUsageError);
    EXPECT_NE(cl.err.find("--bogus"), std::string::npos);
}

// The program itself, as a shell runs it: the same messages and exit codes.
TEST(CommandLineOfTheProgram, RejectsBadValuesBeforeOpeningAnything) {
    // A few cases from the table above, this time through the real process. They show that main
    // passes on the parser's message and exit code; the full list need not be repeated.
    const struct {
        std::vector<std::string> args;
        std::string first_line;
    } cases[] = {
        {{"--headless", "--seconds", "nan"}, "sourcekeeper: " + kSeconds + "'nan'"},
        {{"--seed", "-1"}, "sourcekeeper: " + kSeed + "'-1'"},
        {{"--headless"}, "sourcekeeper: --headless needs --seconds T, the frame time to run"},
        {{"--data-dir", "", "--print-progress"}, "sourcekeeper: --data-dir takes a directory, got ''"},
        {{"--headless", "--seconds", "0x10"}, "sourcekeeper: " + kSeconds + "'0x10'"},
    };
    for (const auto& c : cases) {
        const auto run = test_support::run_program(c.args);
        // The exit code means something only if the program ended by itself, so this is asserted
        // first.
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, kUsageError);
        const auto lines = lines_of(run.err);
        // Guards the index on the next line when the program wrote nothing.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.first_line);
        EXPECT_TRUE(run.out.empty());
    }
}

// HOME points to a temporary directory, so the run does not touch the save of whoever runs the
// tests.
TEST(CommandLineOfTheProgram, AnEmptyXdgDataHomeMeansUnset) {
    // As if unset: the save goes under the home directory, never "/Sourcekeeper" at the root.
    test_support::TempDir home{"sk-home"};
    // Noted before the run, because a directory that was already there says nothing about this
    // program. In that case the check at the end is left out.
    const bool at_root_before = std::filesystem::exists("/Sourcekeeper");
    // An empty value differs from a missing one for getenv, which returns an empty string instead
    // of null. Joined to a path as it is, it would give a directory at the root.
    const test_support::ProgramEnv env{{}, {{"HOME", home.path().string()}, {"XDG_DATA_HOME", ""}}};
    const auto run = test_support::run_program({"--print-progress"}, env);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Without XDG_DATA_HOME the base is .local/share under HOME, and the program must have created
    // its directory there even though it was asked only to print the progress.
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".local/share/Sourcekeeper/Sourcekeeper"));
    if (!at_root_before) {
        EXPECT_FALSE(std::filesystem::exists("/Sourcekeeper"));
    }
}

TEST(CommandLineOfTheProgram, PrintsItsVersion) {
    const auto run = test_support::run_program({"--version"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0);
    // Checks the beginning of the output and leaves the version itself open, so a new release
    // needs no change here.
    EXPECT_EQ(run.out.rfind("sourcekeeper ", 0), 0u) << run.out;
}

} // namespace
} // namespace sk::app
