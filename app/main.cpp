// sourcekeeper: plays the game in a window, or runs it headless for tests, screenshots and reports.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "app/options.h"
#include "app/session.h"

int main(int argc, char** argv) {
    sk::app::Options opt;
    CLI::App cli{"Sourcekeeper: defend the Source from waves of triangles."};
    bool version = false;
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_option("--data-dir", opt.data_dir, "Directory of the save file (default: the per-user data directory)");
    cli.add_option("--scene", opt.scene, "Start in scene N (0 menu, 1 shop, 2 arena)")->check(CLI::Range(0, 2));
    auto* seed = cli.add_option("--seed", opt.seed, "Seed of the shared random generator");
    cli.add_flag("--headless", opt.headless, "No window and no audio device; exact 1/60 s frames");
    cli.add_option("--seconds", opt.seconds, "Headless: seconds of frame time to run")->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", opt.screenshot, "Write the last frame as a PNG");
    std::string size;
    cli.add_option("--size", size, "Screenshot or window size WxH (default 1920x1080)");
    cli.add_flag("--fullscreen", opt.fullscreen, "Play full screen");
    cli.add_flag("--print-progress", opt.print_progress, "Print the progress record and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (version) {
        std::printf("sourcekeeper %s\n", SK_VERSION);
        return 0;
    }
    opt.seed_given = seed->count() > 0;
    if (!size.empty()) {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "--size: expected WxH between 16 and 8192, got %s\n", size.c_str());
            return 2;
        }
        opt.width = w;
        opt.height = h;
    }
    return sk::app::run_session(opt);
}
