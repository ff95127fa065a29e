// The long soak: autoplay runs one after another, each from a first-start record, until half an
// hour of game time has been played (SK_SOAK_GAME_SECONDS sets another length). It is cheap in a
// release build and is what `./test --sanitize` plays under the sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

double soak_seconds() {
    const char* v = std::getenv("SK_SOAK_GAME_SECONDS");
    const double s = v ? std::atof(v) : 0.0;
    return s > 0.0 ? s : 1800.0;
}

TEST(Soak, HalfAnHourOfRunsOneAfterAnotherKeepsEveryReportTogether) {
    const test_support::ProgramEnv quiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};
    test_support::TempDir dir{"sk-long-soak"};
    double played = 0.0;
    int runs = 0;
    for (int seed = 11; played < soak_seconds() && runs < 100; ++seed, ++runs) {
        const std::string name = "run" + std::to_string(seed);
        const std::string report = dir.file(name + ".json").string();
        const test_support::ProgramRun p = test_support::run_program(
            {"--headless", "--scene", "2", "--autoplay", "--seed", std::to_string(seed), "--seconds", "1800",
             "--data-dir", dir.file(name).string(), "--report", report},
            quiet, 600);
        ASSERT_TRUE(p.exited) << "seed " << seed;
        ASSERT_EQ(p.exit_code, 0) << "seed " << seed << ": " << p.err;
        std::ifstream in(report);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(j.is_object()) << "seed " << seed;
        for (const char* key : {"source_health", "player_health", "game_seconds", "score", "kills", "coins_before",
                                "coins_after"}) {
            ASSERT_TRUE(j[key].is_number()) << "seed " << seed << ": " << key << " is " << j[key].dump();
            ASSERT_TRUE(std::isfinite(j[key].get<double>())) << "seed " << seed << ": " << key;
        }
        // Kills after the payout (the rest of the blast or step that ended the run) score nothing.
        if (j["run_over"].get<bool>())
            EXPECT_GE(j["kills"].get<double>(), j["score"].get<double>()) << "seed " << seed;
        else
            EXPECT_EQ(j["score"].get<double>(), j["kills"].get<double>()) << "seed " << seed;
        const double paid = j["coins_after"].get<double>() - j["coins_before"].get<double>();
        if (j["run_over"].get<bool>() && j["adverts_started"].get<int>() == 0) {
            EXPECT_EQ(paid, std::floor(1.5 * j["score"].get<double>())) << "seed " << seed;
        }
        played += j["game_seconds"].get<double>();
    }
    EXPECT_GE(played, soak_seconds());
}

} // namespace
} // namespace sk::app
