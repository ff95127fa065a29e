// Set runs, the program's side: a run asked by the game plays in a runtime of its own from the
// files it names, the session's hooks called before its arena is built; its record replays on its
// own with --verify's code; its outcome comes back to the asker in the player's runtime; start
// files that would write anywhere but the run's own directory are refused.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/display.h"
#include "app/driven_session.h"
#include "app/frontend.h"
#include "app/options.h"
#include "app/record_codec.h"
#include "app/session.h"
#include "app/set_run.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "game/progress/DataClass.h"
#include "game/progress/nrbf_writer.h"
#include "game/scenes/scenes.h"
#include "game/scenes/set_runs.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Runtime> players_menu(const test_support::TempDir& dir) {
    Options opt;
    opt.scene = game::kMainMenuScene;
    opt.data_dir = dir.path().string();
    return start_runtime(opt, dir.path(), [](Runtime& r) { install_set_runs(r); });
}

std::string save_of(const game::DataClass& data) {
    const std::vector<std::uint8_t> bytes = game::encode_data_class(data);
    return std::string(bytes.begin(), bytes.end());
}

// The player's files (not the pictures and sounds the player's own game caches beside them).
std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() == ".cache")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().lexically_relative(dir).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(SetRun, PlaysFromItsOwnStartFilesAndHandsItsOutcomeBackToTheAsker) {
    test_support::TempDir dir("sk-set-run-test");
    const std::unique_ptr<Runtime> own = players_menu(dir);
    own->frame(1.0 / 60.0);
    // A challenger's record: a weak Source, so that the bot's run ends soon.
    game::DataClass theirs;
    theirs.SourceMultiplier = 0.1f;
    game::SetRun run;
    run.kind = "challenge";
    run.seed = 77;
    run.start_files = {{"Data.binary", save_of(theirs)}};
    run.to_beat = 12.0;
    run.label = "CHALLENGE";

    const std::map<std::string, std::string> before = files_of(dir.path());
    std::vector<std::string> seen_by_hook;
    own->service<SetRunSetup>().before_scene.push_back([&](Runtime& runtime, const game::SetRun& r) {
        // Before the arena is built, in the run's runtime and directory, not the player's.
        seen_by_hook.push_back(r.kind + (runtime.scene() ? " after" : " before") +
                               (&runtime != own.get() && runtime.data_dir() != dir.path() ? " apart" : ""));
    });
    std::vector<game::SetRunOutcome> handed;
    Runtime* handed_to = nullptr;
    auto& runs = own->service<game::SetRuns>();
    ASSERT_TRUE(runs.play(run, [&](Runtime& r, const game::SetRunOutcome& o) {
        handed_to = &r;
        handed.push_back(o);
    }));
    EXPECT_FALSE(runs.play(run, {})) << "one run at a time";

    const std::optional<game::SetRunOutcome> out = play_set_run_headless(*own, 60 * 60 * 20);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(seen_by_hook, std::vector<std::string>{"challenge before apart"});
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed_to, own.get());
    EXPECT_TRUE(handed[0].finished);
    EXPECT_EQ(handed[0].run.to_beat, 12.0);
    EXPECT_EQ(handed[0].result.score, out->result.score);
    EXPECT_FALSE(runs.asked());
    EXPECT_FALSE(play_set_run_headless(*own, 10).has_value()) << "nothing more was asked";

    std::string why;
    const std::optional<Recording> rec = parse_recording(out->record, why);
    ASSERT_TRUE(rec) << why;
    EXPECT_EQ(rec->header.seed, 77u);
    EXPECT_EQ(rec->header.scene, game::kArenaScene);
    ASSERT_EQ(rec->header.start_files.size(), 1u);
    EXPECT_EQ(rec->header.start_files[0].second, save_of(theirs));
    const Verified v = verify_recording(*rec, "the run's record");
    ASSERT_TRUE(v.replayed) << v.why;
    EXPECT_TRUE(v.matched);
    EXPECT_EQ(v.got.kills, out->result.kills);
    EXPECT_EQ(v.got.time, out->result.time);
    // The weak Source was the challenger's: the player's directory is as it was.
    EXPECT_TRUE(files_of(dir.path()) == before);
}

TEST(SetRun, StartFilesThatNameAnythingButADataDirectorysFilesAreRefused) {
    const std::string escape = "sk-set-run-escape-" + std::to_string(::getpid());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const Case cases[] = {
        {"a path out of the directory", {{"../" + escape, "x"}}},
        {"a name no data directory has", {{"Evil.txt", "x"}}},
        {"a file twice", {{"Settings.json", "{}"}, {"Settings.json", "{}"}}},
        {"a file larger than a record carries", {{"Settings.json", std::string(kLongestStartFile + 1, ' ')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir("sk-set-run-test");
        const std::unique_ptr<Runtime> own = players_menu(dir);
        game::SetRun run;
        run.kind = "challenge";
        run.start_files = c.files;
        std::vector<game::SetRunOutcome> handed;
        ASSERT_TRUE(own->service<game::SetRuns>().play(
            run, [&](Runtime&, const game::SetRunOutcome& o) { handed.push_back(o); }));
        EXPECT_FALSE(play_set_run_headless(*own, 600).has_value());
        ASSERT_EQ(handed.size(), 1u) << "the asker hears of it";
        EXPECT_FALSE(handed[0].finished);
        EXPECT_TRUE(handed[0].record.empty());
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / escape));
    }
}

// Ends the run it is put in after `frames` frames, as leaving it would.
struct LeaveAfter final : RuntimeService {
    LeaveAfter(Runtime& runtime, int frames) : runtime(&runtime), left(frames) {}
    void end_frame() override {
        if (--left == 0)
            runtime->quit();
    }
    Runtime* runtime;
    int left;
};

// In the window loop (SDL's dummy video driver): the run asked is taken up after the frame, played
// in the window with its own devices and drawing, and when it is over the player's game goes on.
TEST(SetRun, InTheWindowItPlaysThenThePlayersGameGoesOn) {
    ASSERT_STREQ(SDL_getenv("SDL_VIDEODRIVER"), "dummy") << "run through CTest";
    test_support::TempDir dir("sk-set-run-window");
    ASSERT_EQ(start_window_video(), "");
    {
        const std::unique_ptr<Runtime> own = players_menu(dir);
        own->frame(1.0 / 60.0);
        const std::map<std::string, std::string> before = files_of(dir.path());
        own->service<SetRunSetup>().before_scene.push_back(
            [](Runtime& runtime, const game::SetRun&) { runtime.emplace_service<LeaveAfter>(runtime, 90); });
        game::SetRun run;
        run.kind = "daily";
        run.seed = 5;
        std::vector<game::SetRunOutcome> handed;
        ASSERT_TRUE(own->service<game::SetRuns>().play(
            run, [&](Runtime&, const game::SetRunOutcome& o) { handed.push_back(o); }));
        Options options;
        options.seconds = 0.5; // of the player's game, after the run
        EXPECT_EQ(run_windowed(*own, options), 0);
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_FALSE(handed[0].finished) << "left before its end";
        std::string why;
        const std::optional<Recording> rec = parse_recording(handed[0].record, why);
        ASSERT_TRUE(rec) << why;
        EXPECT_EQ(rec->frames.size(), 90u);
        EXPECT_EQ(rec->header.seed, 5u);
        EXPECT_FALSE(own->quit_requested()) << "the run's end is not the player's game's";
        EXPECT_EQ(own->active_scene_index(), game::kMainMenuScene);
        EXPECT_TRUE(files_of(dir.path()) == before);
    }
    stop_window_video();
}

} // namespace
} // namespace sk::app
