#pragma once
// Reading the command line into Options, apart from main() so that tests can call it.
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace sk::app {

/// What the command line asks for. Without options, the program prints `out` and `err` and exits
/// with `exit_code` (help, version, or a usage error with code 2).
struct CommandLine {
    std::optional<Options> options;
    int exit_code = 0;
    std::string out;
    std::string err;
};

/// The exit code of a command line the program cannot run.
inline constexpr int kUsageError = 2;
/// Longest --seconds: a day of frame time.
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr int kMinFps = 10; // below this, frames longer than the longest step are dropped
inline constexpr int kMaxFps = 1000;

/// `args` are the arguments after the program's name.
CommandLine parse_command_line(const std::vector<std::string>& args);

} // namespace sk::app
