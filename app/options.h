#pragma once
// The command line of the one binary that plays, tests itself and reports.
#include <cstdint>
#include <optional>
#include <string>

namespace sk::app {

struct Options {
    std::string data_dir; // empty: the per-user preference path
    int scene = 0;        // the main menu
    std::uint64_t seed = 1;
    bool seed_given = false;
    /// Every arena run reseeds as it begins (app/run_seed.h); off only to replay a record made
    /// before that rule (version 2).
    bool reseed_runs = true;
    bool headless = false;
    /// Frame time to run: required headless; in a window, the game quits after it.
    std::optional<double> seconds;
    std::string screenshot; // headless: PNG of the last frame
    int width = 1920;
    int height = 1080;
    bool size_given = false;
    bool fullscreen = false;
    /// Frames a second at most in a window. Without --fps, vsync paces when the renderer has it.
    int fps = 60;
    bool fps_given = false;
    bool print_progress = false;
    /// The built-in player plays the arena (headless, the run ends a second after it is over).
    bool autoplay = false;
    std::string report; // headless: the run's report as JSON
    std::string record; // the session's input, written as it goes
    std::string replay; // a record to play back (its seed and first scene with it)
    std::string verify; // a record to replay headless and check against the result it claims
    std::string ghost;  // a record whose run every arena run of the session races as a ghost
    std::string challenge; // a challenge file to play: the same run, against the sender's result
    std::string challenge_link; // a challenge link's value (a page's ?challenge=): the same, from it
    std::string share;     // a record of a finished run to write as a challenge file beside it
    /// --balance: this many headless autoplay runs (seeds 1 to N), then the table of their figures.
    int balance_runs = 0;
    int balance_upgrades = 0; // each upgrade bought this many times in every run's record
};

} // namespace sk::app
