#pragma once
// The command line of the one binary that plays, tests itself and reports.
#include <cstdint>
#include <optional>
#include <string>

namespace sk::app {

struct Options {
    std::string data_dir;   // empty: the per-user preference path
    int scene = 0;
    std::uint64_t seed = 1;
    bool seed_given = false;
    bool headless = false;
    double seconds = 0.0;   // headless: frame time to run; 0 runs until quit
    std::string screenshot; // PNG of the last frame
    int width = 1920;
    int height = 1080;
    bool fullscreen = false;
    bool print_progress = false;
};

} // namespace sk::app
