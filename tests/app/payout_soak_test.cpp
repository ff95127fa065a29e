// What a run pays, over many seeds, and what the sound switch does to a run: the bot plays the
// game's own arena from a first-start record in a data directory of its own, watched by the run
// report's own watch.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/balance.h"
#include "app/options.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/bot/autoplay.h"
#include "game/progress/HighScore.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

/// A record whose player is weak (a tenth of the health, no shield), so that a run ends soon,
/// with a few kills in it; written by the record's own save.
void weak_player_record(const std::filesystem::path& dir, std::uint64_t seed) {
    Options shop;
    shop.scene = 1;
    shop.seed = seed;
    const std::unique_ptr<Runtime> runtime = start_runtime(shop, dir);
    auto* record = runtime->scene()->find_object_of_type<game::HighScore>(true);
    ASSERT_NE(record, nullptr);
    record->healthMultiplier = 0.1f;
    record->ShieldMultiplier = 0.f;
    record->Save();
}

/// A bot run of the arena, in this process, until a second after the run is over or the cap.
json bot_run(const std::filesystem::path& dir, std::uint64_t seed, double cap_seconds) {
    return play_bot_run(dir, seed, cap_seconds);
}

// Every run without an advert pays floor(1.5 x the score its death screen shows), however it ends.
TEST(Payout, OverAHundredSeedsEveryRunPaysOneAndAHalfCoinsAPointOfTheScoreShown) {
    test_support::TempDir dir{"sk-payout"};
    int over = 0, checked = 0, scored = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        const std::filesystem::path data = dir.file("run" + std::to_string(seed));
        std::filesystem::create_directories(data);
        weak_player_record(data, seed);
        const json r = bot_run(data, seed, 200.0);
        ASSERT_TRUE(r["coins_before"].is_number()) << "seed " << seed;
        const double paid = r["coins_after"].get<double>() - r["coins_before"].get<double>();
        const double score = r["score"].get<double>();
        if (!r["run_over"].get<bool>()) {
            EXPECT_EQ(paid, 0.0) << "seed " << seed << ": nothing paid before the run ends";
            continue;
        }
        ++over;
        if (r["adverts_started"].get<int>() != 0)
            continue;
        ++checked;
        scored += score > 0.0 ? 1 : 0;
        EXPECT_EQ(paid, std::floor(1.5 * score)) << "seed " << seed;
        EXPECT_GE(r["kills"].get<double>(), score) << "seed " << seed;
    }
    // A weak player's runs mostly end within three minutes and a third, most with kills in them.
    EXPECT_GE(over, 75);
    EXPECT_GE(checked, 75) << over << " runs over, " << checked << " without an advert";
    EXPECT_GE(scored, 60);
}

} // namespace
} // namespace sk::app
