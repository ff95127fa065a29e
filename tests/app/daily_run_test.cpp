// The day's run through the real scenes: DAILY then PLAY in the menu of a player with a record of
// their own, the bot playing the run apart from it to its end. The player's save is left byte for
// byte as it was, the run started from a first start with the day's seed, its kept record
// verifies with --verify's code, and the DAILY screen marks the day VERIFIED only after a replay
// reproduced it (a tampered record is not marked).
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/driven_session.h"
#include "app/frontend.h"
#include "app/options.h"
#include "app/record_codec.h"
#include "app/run_records.h"
#include "app/run_viewer.h"
#include "app/session.h"
#include "app/set_run.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pass.h"
#include "game/bot/autoplay.h"
#include "game/input/bindings.h"
#include "game/progress/DataClass.h"
#include "game/progress/daily_runs.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/run_history.h"
#include "game/scenes/DailyChecks.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/run_keeper.h"
#include "game/scenes/run_observer.h"
#include "game/scenes/scenes.h"
#include "game/scenes/set_runs.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void frames(Runtime& runtime, int n) {
    for (int i = 0; i < n; ++i)
        runtime.frame(kFrame);
}

Object& object(Runtime& runtime, const std::string& name) {
    Object* o = runtime.scene()->find(name, true);
    if (!o)
        throw std::runtime_error("no " + name);
    return *o;
}

std::string check_cell(Runtime& runtime) {
    return object(runtime, "Day0").transform().children().back()->get<ui::Text>()->text();
}

TEST(DailyRun, TheBotsRunLeavesTheSaveAsItWasAndTheDayIsMarkedVerifiedOnlyAfterItsReplay) {
    test_support::TempDir dir("sk-daily");
    // A player far from a first start: coins, a strong Source.
    game::DataClass mine;
    mine.CoinCount = 5000.f;
    mine.SourceMultiplier = 3.f;
    const std::vector<std::uint8_t> bytes = game::encode_data_class(mine);
    std::ofstream(dir.file("Data.binary"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    Options opt;
    opt.scene = game::kMainMenuScene;
    opt.data_dir = dir.path().string();
    const std::unique_ptr<Runtime> own = start_runtime(opt, dir.path(), [](Runtime& r) {
        install_set_runs(r);
        ui::install_ui(r);
    });
    frames(*own, 30);
    const std::string save = slurp(dir.file("Data.binary"));
    ASSERT_FALSE(save.empty());

    object(*own, "DailyButton").get<ui::Button>()->click();
    frames(*own, 30);
    ASSERT_TRUE(object(*own, "DailyMenu").active_in_hierarchy());
    object(*own, "DailyPlay").get<ui::Button>()->click();
    ASSERT_TRUE(own->service<game::SetRuns>().asked());

    const std::optional<game::SetRunOutcome> out = play_set_run_headless(*own, 60 * 60 * 30);
    ASSERT_TRUE(out.has_value());
    ASSERT_TRUE(out->finished) << "the bot's run came to no end in 30 minutes";
    EXPECT_EQ(out->run.kind, "daily");
    EXPECT_GT(out->result.time, 60.0);
    EXPECT_EQ(slurp(dir.file("Data.binary")), save) << "the day's run paid into the player's own record";

    // A record of its own: the day's seed, a first start (no progress record), and it verifies.
    std::string why;
    const std::optional<Recording> rec = parse_recording(out->record, why);
    ASSERT_TRUE(rec) << why;
    for (const auto& [name, file] : rec->header.start_files)
        EXPECT_NE(name, "Data.binary");
    const Verified v = verify_recording(*rec, "the day's record");
    ASSERT_TRUE(v.replayed) << v.why;
    EXPECT_TRUE(v.matched);
    EXPECT_EQ(v.got.score, out->result.score);
    EXPECT_EQ(v.got.trace, out->result.trace);

    // Kept beside the save as the day's scored run, and the menu back on the DAILY screen.
    const game::DailyRuns days = game::DailyRuns::load(dir.path());
    ASSERT_EQ(days.days().size(), 1u);
    const game::DailyResult& day = days.days().front();
    EXPECT_EQ(day.seed, rec->header.seed);
    EXPECT_EQ(day.seed, game::daily_seed(*game::parse_daily_date(day.date)));
    EXPECT_EQ(day.score, out->result.score);
    EXPECT_EQ(day.kills, out->result.kills);
    EXPECT_EQ(days.record(day.date), out->record);
    ASSERT_EQ(own->active_scene_index(), game::kMainMenuScene);
    ASSERT_TRUE(object(*own, "DailyMenu").active_in_hierarchy());
    frames(*own, 1); // the screen takes up what the run came to
    EXPECT_NE(object(*own, "DailyNews").get<ui::Text>()->text().find("Scored"), std::string::npos);

    // Marked only once its replay came to the same result.
    auto* checks = object(*own, "DailyMenu").get<game::DailyChecks>();
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks->state(0), game::DailyChecks::State::Unchecked);
    EXPECT_EQ(check_cell(*own), "checking...");
    frames(*own, 1);
    EXPECT_EQ(checks->state(0), game::DailyChecks::State::Verified);
    EXPECT_EQ(check_cell(*own), "VERIFIED");

    // The claimed score raised by one in the kept record: its replay does not come to it.
    std::string tampered = out->record;
    const std::size_t end = tampered.rfind("{\"end\"");
    const std::size_t at = tampered.find("\"score\":", end);
    ASSERT_NE(at, std::string::npos);
    tampered.insert(at + 8, "1");
    std::ofstream(game::DailyRuns::record_path(dir.path(), day.date), std::ios::binary) << tampered;
    own->load_scene(game::kMainMenuScene);
    object(*own, "DailyButton").get<ui::Button>()->click();
    checks = object(*own, "DailyMenu").get<game::DailyChecks>();
    EXPECT_EQ(checks->state(0), game::DailyChecks::State::Unchecked);
    frames(*own, 1);
    EXPECT_EQ(checks->state(0), game::DailyChecks::State::Refused);
    EXPECT_EQ(check_cell(*own), "does not replay");

    // SK_DAILY_PNG=file.png: the screen after four days before this one and a practice run today.
    if (const char* png = std::getenv("SK_DAILY_PNG")) {
        std::ofstream(game::DailyRuns::record_path(dir.path(), day.date), std::ios::binary) << out->record;
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        for (const std::int64_t back : {4, 3, 2, 1, 0}) {
            ASSERT_TRUE(game::menu::start_daily_run(*own, now - back * 86400));
            ASSERT_TRUE(play_set_run_headless(*own, 60 * 60 * 30));
        }
        frames(*own, 60);
        Options shot;
        shot.width = 1920;
        shot.height = 1080;
        shot.screenshot = png;
        EXPECT_TRUE(write_screenshot(*own, shot));
        // SK_DAILY_RUN_PNG=file.png: a practice run 40 s in.
        if (const char* run_png = std::getenv("SK_DAILY_RUN_PNG")) {
            ASSERT_TRUE(game::menu::start_daily_run(*own, now));
            const std::unique_ptr<SetRunPlay> play = take_set_run(*own, {false, true, {}});
            ASSERT_TRUE(play);
            for (int i = 0; i < 60 * 40; ++i)
                play->frame(kFrame, true);
            shot.screenshot = run_png;
            EXPECT_TRUE(write_screenshot(play->runtime(), shot));
        }
    }

    // A second run of the day is practice: its screen says so.
    EXPECT_NE(game::menu::daily_run(dir.path(), std::time(nullptr)).label.find("PRACTICE"),
              std::string::npos);
}

void key(Runtime& runtime, SDL_Scancode code, SDL_Keycode sym) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        runtime.service<EventSinks>().dispatch(e);
        runtime.frame(kFrame);
    }
}

// A person's session is recorded for RUNS and WATCH; a day's run played in it leaves no frame in
// that record, and a replay of the session (where no set run can be played) meets the same
// screens under the same keys: the run played after it plays back to the end it had.
TEST(DailyRun, ARunPlayedAfterItInTheSameSessionStillPlaysBackFromTheSessionsRecord) {
    test_support::TempDir dir("sk-daily-session");
    game::DataClass weak; // the player's own run ends soon
    weak.SourceMultiplier = 0.1f;
    const std::vector<std::uint8_t> bytes = game::encode_data_class(weak);
    std::ofstream(dir.file("Data.binary"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Options opt;
    opt.seed = 4;
    opt.scene = game::kMainMenuScene;
    opt.data_dir = dir.path().string();
    const SessionStart start = session_start(dir.path(), opt.seed, opt.scene);
    game::RunKeeper* keeper = nullptr;
    const std::unique_ptr<Runtime> own = start_runtime(opt, dir.path(), [&](Runtime& r) {
        install_input_devices(r, game::input::bindings());
        r.emplace_service<game::bot::Autoplay>(r, game::bot::bot_seed(opt.seed));
        keeper = &install_run_records(r, start);
        install_set_runs(r);
        ui::install_ui(r);
    });
    frames(*own, 60);
    key(*own, SDL_SCANCODE_DOWN, SDLK_DOWN); // DAILY
    key(*own, SDL_SCANCODE_RETURN, SDLK_RETURN);
    frames(*own, 60);
    ASSERT_TRUE(object(*own, "DailyMenu").active_in_hierarchy());
    key(*own, SDL_SCANCODE_RETURN, SDLK_RETURN); // PLAY, which has the focus
    const std::optional<game::SetRunOutcome> daily = play_set_run_headless(*own, 60 * 60 * 30);
    ASSERT_TRUE(daily && daily->finished);
    frames(*own, 30);
    key(*own, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); // the DAILY screen closes
    frames(*own, 30);
    key(*own, SDL_SCANCODE_UP, SDLK_UP); // PLAY
    key(*own, SDL_SCANCODE_RETURN, SDLK_RETURN);
    for (int i = 0; i < 60 * 60 * 20 && !keeper->last_kept(); ++i)
        own->frame(kFrame);
    ASSERT_TRUE(keeper->last_kept()) << "the player's run never ended; scene " << own->active_scene_index();

    const game::RunHistory history = game::RunHistory::load(dir.path());
    ASSERT_EQ(history.runs().size(), 1u) << "the day's run is not the player's";
    const game::RunSummary& run = history.runs().front();
    const std::optional<std::string> text = history.record(run.id);
    ASSERT_TRUE(text);
    std::string why;
    const std::optional<Recording> rec = parse_recording(*text, why);
    ASSERT_TRUE(rec) << why;
    RunViewer viewer(*rec, run.first_frame, run.last_frame);
    ASSERT_TRUE(viewer.ok()) << viewer.error();
    while (!viewer.at_end())
        viewer.step();
    ASSERT_NE(viewer.observer(), nullptr);
    EXPECT_TRUE(viewer.observer()->run_over());
    EXPECT_EQ(viewer.observer()->score(), run.score);
    EXPECT_EQ(viewer.observer()->kills(), run.kills);
    EXPECT_EQ(viewer.observer()->waves_started(), run.waves);
}

} // namespace
} // namespace sk::app
