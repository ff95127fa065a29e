#pragma once
// Runs the built sourcekeeper program in a child process with a chosen environment and collects
// what it prints. A program that does not end within `limit_seconds` is killed by SIGALRM, so a
// test of a program that should stop shows up as a failure instead of a hang.
#include <string>
#include <utility>
#include <vector>

namespace sk::test_support {

struct ProgramRun {
    bool exited = false; // false: killed by a signal (`signal`)
    int exit_code = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

struct ProgramEnv {
    std::vector<std::string> unset;                       // variables removed
    std::vector<std::pair<std::string, std::string>> set; // variables given
    /// When not 0, the most bytes a file may grow to (RLIMIT_FSIZE): writes past it fail as on a
    /// full disk, with EFBIG (SIGXFSZ ignored).
    unsigned long file_size_limit = 0;
};

ProgramRun run_program(const std::vector<std::string>& args, const ProgramEnv& env = {},
                       unsigned limit_seconds = 60);

/// The non-empty lines of a text.
std::vector<std::string> lines_of(const std::string& text);

} // namespace sk::test_support
