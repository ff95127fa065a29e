// Without a usable display the program says so in one line and stops, instead of playing on
// unseen; a headless run, which the line suggests, needs no display at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/frontend.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using test_support::lines_of;
using test_support::ProgramEnv;
using test_support::run_program;

/// An X display number no server listens on.
std::string absent_x_display() {
    // Counts up until a number has neither a socket nor a lock file, since either one marks a
    // display as taken. With a socket for 917 and nothing for 918 it gives ":918".
    for (int n = 917;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
}

// Removed from the program's environment first, so that the desktop the tests run on cannot lend
// it a display. A case then sets those it wants, as with DISPLAY, which is both removed and given.
const std::vector<std::string> kWindowSystemVariables = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                         "XDG_RUNTIME_DIR"};

TEST(NoDisplay, OneLineNamingWhatFailedAndANonZeroExit) {
    test_support::TempDir dir("sk-no-display");
    const struct {
        const char* what;
        ProgramEnv env;
        std::vector<std::string> args;
        std::string says; // part of the line that names what failed
    } cases[] = {
        {"no window system at all",
         {kWindowSystemVariables, {}},
         {},
         "DISPLAY and WAYLAND_DISPLAY are unset"},
        {"no window system, full screen",
         {kWindowSystemVariables, {}},
         {"--fullscreen", "--scene", "0"},
         "DISPLAY and WAYLAND_DISPLAY are unset"},
        {"X11 asked for, no X server",
         {kWindowSystemVariables, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", absent_x_display()}}},
         {},
         "could not start video (tried x11"},
        {"a DISPLAY no server listens on",
         {kWindowSystemVariables, {{"DISPLAY", absent_x_display()}}},
         {},
         "could not start video"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.path().string()});
        const auto run = run_program(args, c.env);
        // No case passes --seconds, so a program that missed the lack of a display would play on
        // until it was killed; that is the failure told here.
        ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << "; it ran on without a display";
        EXPECT_EQ(run.exit_code, kNoDisplay);
        const auto lines = lines_of(run.err);
        // Exactly one line, so a message from a library beside the program's own also fails the
        // case.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("No display: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("run with --headless --seconds T"), std::string::npos) << lines[0];
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// With the same variables removed and none set, --headless alone must make the difference. The one
// second lets the run end by itself with exit code 0.
TEST(NoDisplay, AHeadlessRunNeedsNone) {
    test_support::TempDir dir("sk-no-display");
    const auto run = run_program({"--headless", "--seconds", "1", "--data-dir", dir.path().string()},
                                 {kWindowSystemVariables, {}});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("No display"), std::string::npos);
}

} // namespace
} // namespace sk::app
