// sourcekeeper: plays the game in a window, or runs it headless for tests, screenshots and reports.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const sk::app::CommandLine cl = sk::app::parse_command_line(args);
    std::fputs(cl.out.c_str(), stdout);
    std::fputs(cl.err.c_str(), stderr);
    if (!cl.options)
        return cl.exit_code;
    return sk::app::run_session(*cl.options);
}
