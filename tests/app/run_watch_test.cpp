// The runs a session keeps and WATCH: a session recorded into memory as the window loop records a
// person's, the bot playing two runs in it (RETRY pressed between them by key), each run kept with
// the session's record; played again from the kept record, each reaches the end it had, and a
// jump on the timeline lands on the frame asked.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/record_codec.h"
#include "app/run_records.h"
#include "app/run_viewer.h"
#include "app/session.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/ui/ui_pass.h"
#include "game/bot/autoplay.h"
#include "game/input/bindings.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/DataClass.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/run_history.h"
#include "game/scenes/run_keeper.h"
#include "game/scenes/run_observer.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kSeed = 4;

void key(Runtime& runtime, SDL_Scancode code, SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    runtime.service<EventSinks>().dispatch(e);
}

glm::vec2 player_at(const Runtime& runtime) {
    const auto* p = runtime.scene()->find_object_of_type<game::PlayerMovemnt>();
    return p ? glm::vec2(p->transform().position()) : glm::vec2(-1e9f);
}

struct Played {
    test_support::TempDir dir{"sk-runs-session"};
    game::RunHistory history;
    /// The frame each arena scene of the session played first in (frames counted from 0).
    std::vector<std::uint64_t> arena_starts;
};

// Two runs of the bot in one session, the Source weak so that each ends within a minute or two.
void play_two_runs(Played& p) {
    game::DataClass weak;
    weak.SourceMultiplier = 0.1f;
    const std::vector<std::uint8_t> bytes = game::encode_data_class(weak);
    std::ofstream(p.dir.file("Data.binary"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    Options opt;
    opt.seed = kSeed;
    opt.scene = game::kArenaScene;
    opt.data_dir = p.dir.path().string();
    const SessionStart start = session_start(p.dir.path(), opt.seed, opt.scene);
    game::RunKeeper* kept = nullptr;
    const std::unique_ptr<Runtime> runtime = start_runtime(opt, p.dir.path(), [&](Runtime& r) {
        install_input_devices(r, game::input::bindings());
        r.emplace_service<game::bot::Autoplay>(r, game::bot::bot_seed(opt.seed));
        kept = &install_run_records(r, start);
        ui::install_ui(r);
    });
    ASSERT_NE(kept, nullptr);
    game::RunKeeper& keeper = *kept;
    ASSERT_TRUE(keeper.can_watch());
    // The death screen offers WATCH for the run just ended.
    ASSERT_NE(runtime->scene()->find("WatchRunButton", true), nullptr);

    std::uint64_t played = 0;
    std::uint64_t scene_serial = 0;
    const auto frame = [&] {
        if (const Scene* s = runtime->scene(); s && s->serial() != scene_serial) {
            scene_serial = s->serial();
            if (s->find_object_of_type<game::PlayerMovemnt>(true))
                p.arena_starts.push_back(played);
        }
        runtime->frame(kFrame);
        ++played;
    };
    for (int run = 1; run <= 2; ++run) {
        int frames = 0;
        while (keeper.last_kept() != std::optional<std::uint64_t>(run) && frames < 60 * 60 * 10) {
            frame();
            ++frames;
        }
        ASSERT_EQ(keeper.last_kept(), std::optional<std::uint64_t>(run))
            << "run " << run << " never ended; scene " << runtime->active_scene_index() << " after " << frames
            << " frames, time scale " << runtime->clock().time_scale();
        if (run == 2)
            break;
        // The death screen takes the press after its animation: RETRY has the focus.
        for (int i = 0; i < 150; ++i)
            frame();
        key(*runtime, SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        frame();
        key(*runtime, SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        frame();
    }
    p.history = game::RunHistory::load(p.dir.path());
}

TEST(WatchingAKeptRun, EachRunOfASessionPlaysBackToTheEndItHadAndTheTimelineLandsOnTheFrameAsked) {
    Played p;
    play_two_runs(p);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(p.history.runs().size(), 2u);
    const game::RunSummary first = p.history.runs()[0], second = p.history.runs()[1];
    EXPECT_LT(first.first_frame, first.last_frame);
    EXPECT_GT(second.first_frame, first.last_frame) << "the second run starts after the first";
    // Each run starts at the first frame its arena played: the session's first at frame 0.
    ASSERT_EQ(p.arena_starts.size(), 2u);
    EXPECT_EQ(p.arena_starts[0], 0u);
    EXPECT_EQ(first.first_frame, p.arena_starts[0]);
    EXPECT_EQ(second.first_frame, p.arena_starts[1]);
    EXPECT_GT(first.kills + second.kills, 0u) << "the bot killed something";

    for (const game::RunSummary& run : {first, second}) {
        SCOPED_TRACE("run " + std::to_string(run.id));
        ASSERT_TRUE(run.has_record);
        const std::optional<std::string> text = p.history.record(run.id);
        ASSERT_TRUE(text);
        std::string why;
        std::optional<Recording> rec = parse_recording(*text, why);
        ASSERT_TRUE(rec) << why;
        ASSERT_GE(rec->frames.size(), run.last_frame);

        RunViewer viewer(*rec, run.first_frame, run.last_frame);
        ASSERT_TRUE(viewer.ok()) << viewer.error();
        EXPECT_EQ(viewer.frame(), run.first_frame) << "it opens on the run's first frame";
        while (!viewer.at_end())
            viewer.step();
        ASSERT_NE(viewer.observer(), nullptr);
        EXPECT_EQ(viewer.frame(), run.last_frame);
        EXPECT_TRUE(viewer.observer()->run_over());
        EXPECT_EQ(viewer.observer()->score(), run.score);
        EXPECT_EQ(viewer.observer()->kills(), run.kills);
        EXPECT_EQ(viewer.observer()->waves_started(), run.waves);
        const glm::vec2 end = player_at(viewer.runtime());

        // Jumps back and forth: each lands on the frame asked, where playing straight there is.
        const std::uint64_t span = run.last_frame - run.first_frame;
        const std::uint64_t targets[] = {run.first_frame + span / 2, run.first_frame + 1, run.last_frame - 1,
                                         run.first_frame + span / 3, run.last_frame};
        for (std::uint64_t target : targets) {
            SCOPED_TRACE("seek to " + std::to_string(target));
            ASSERT_TRUE(viewer.seek(target));
            EXPECT_EQ(viewer.frame(), target);
            RunViewer straight(*rec, run.first_frame, run.last_frame);
            while (straight.frame() < target)
                straight.step();
            EXPECT_EQ(player_at(viewer.runtime()), player_at(straight.runtime()));
            EXPECT_EQ(viewer.observer()->kills(), straight.observer()->kills());
        }
        EXPECT_EQ(player_at(viewer.runtime()), end);
        EXPECT_EQ(viewer.observer()->score(), run.score);
        // Out of the run's frames: held to them.
        viewer.seek(0);
        EXPECT_EQ(viewer.frame(), run.first_frame);
    }
}

} // namespace
} // namespace sk::app

namespace sk::app {
namespace {

// A record keeps no window's id: a window hidden and shown again before the event was read was
// found shown in the session, and is found shown when WATCH plays it in a shown window; with no
// window (headless) the run pauses as for a window gone.
TEST(WatchingAKeptRun, AWindowHiddenAndShownAgainPausesTheReplayOnlyWhereNoWindowIsShown) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("watch", 0, 0, 320, 180, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Recording rec;
    rec.header.seed = 3;
    rec.header.scene = game::kArenaScene;
    rec.frames.resize(120);
    for (InputFrame& f : rec.frames)
        f.dt = kFrame;
    SDL_Event hidden{};
    hidden.type = SDL_WINDOWEVENT;
    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
    rec.frames[60].events.push_back(hidden);
    struct Case {
        std::uint32_t window;
        bool paused;
    };
    for (const Case& c : {Case{0, true}, Case{SDL_GetWindowID(window), false}}) {
        SCOPED_TRACE(c.window ? "in a shown window" : "headless");
        RunViewer viewer(rec, 0, rec.frames.size(), c.window);
        ASSERT_TRUE(viewer.ok()) << viewer.error();
        viewer.seek(rec.frames.size());
        EXPECT_EQ(viewer.runtime().clock().time_scale() == 0.f, c.paused);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace sk::app
