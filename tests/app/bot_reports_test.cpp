// The bot's runs of seeds 1 to 20, compared field by field with reports kept in
// bot_reports.json beside this file. A move of code that changes no behaviour must leave every one
// as it was; a change meant to alter the game regenerates the file on purpose:
//   SK_WRITE_BOT_REPORTS=1 build/tests/app/app_tests --gtest_filter='BotReports.*'
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kSeeds = 20;

fs::path kept_reports() {
    return fs::path(__FILE__).parent_path() / "bot_reports.json";
}

// What one run says of the game: everything but the measured times.
json played(int seed, const test_support::TempDir& dir) {
    const std::string name = "seed" + std::to_string(seed);
    const std::string report = dir.file(name + ".json").string();
    const test_support::ProgramRun run = test_support::run_program(
        {"--headless", "--scene", "2", "--autoplay", "--seed", std::to_string(seed), "--seconds", "600",
         "--data-dir", dir.file(name).string(), "--report", report},
        {}, 600);
    if (!run.exited || run.exit_code != 0)
        return json{{"failed", run.err}};
    std::ifstream in(report);
    json r = json::parse(in, nullptr, false);
    for (const char* measured : {"frame_ms_p50", "frame_ms_p99", "frame_ms_max", "wall_seconds"})
        r.erase(measured);
    return r;
}

TEST(BotReports, SeedsOneToTwentyPlayAsTheyDidBefore) {
    test_support::TempDir dir("sk-bot-reports");
    std::vector<json> now(kSeeds);
    std::vector<std::thread> runs;
    const unsigned lanes = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned lane = 0; lane < lanes; ++lane)
        runs.emplace_back([&, lane] {
            for (int i = static_cast<int>(lane); i < kSeeds; i += static_cast<int>(lanes))
                now[static_cast<std::size_t>(i)] = played(i + 1, dir);
        });
    for (std::thread& t : runs)
        t.join();

    if (std::getenv("SK_WRITE_BOT_REPORTS")) {
        std::ofstream(kept_reports()) << json(now).dump(1) << '\n';
        GTEST_SKIP() << "wrote " << kept_reports();
    }
    std::ifstream in(kept_reports());
    ASSERT_TRUE(in) << "no " << kept_reports();
    const json kept = json::parse(in, nullptr, false);
    ASSERT_TRUE(kept.is_array());
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kSeeds));
    for (int i = 0; i < kSeeds; ++i) {
        SCOPED_TRACE("seed " + std::to_string(i + 1));
        EXPECT_FALSE(now[static_cast<std::size_t>(i)].contains("failed")) << now[static_cast<std::size_t>(i)];
        for (const auto& [field, value] : kept[static_cast<std::size_t>(i)].items())
            EXPECT_EQ(now[static_cast<std::size_t>(i)].value(field, json()), value) << field;
        EXPECT_EQ(now[static_cast<std::size_t>(i)].size(), kept[static_cast<std::size_t>(i)].size());
    }
}

} // namespace
} // namespace sk::app
