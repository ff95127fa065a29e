// Runs begun from the main menu, after the shop, and a second run of the same session: each shared
// as a challenge is the sender's run. The session is a person's as the window loop records it
// (keys on the menus, the bot in the arena); each run is watched as it is played. Its challenge,
// opened from its file and from its link, played with the sender's input frames of that run,
// comes to the same score, waves, kills, time and trace. A record made before the runs were
// reseeded (version 2) still replays by its own rule to what it claims.
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/challenge_file.h"
#include "app/challenge_share.h"
#include "app/driven_session.h"
#include "app/ghost_path.h"
#include "app/options.h"
#include "app/record_codec.h"
#include "app/replayer.h"
#include "app/run_records.h"
#include "app/run_seed.h"
#include "app/session.h"
#include "app/set_run.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/ui_pass.h"
#include "engine/ui/widget.h"
#include "game/bot/autoplay.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/progress_record.h"
#include "game/progress/run_history.h"
#include "game/scenes/run_keeper.h"
#include "game/scenes/run_observer.h"
#include "tests/app/challenge_play.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::app {

namespace {

/// Every figure of a result, the time to the last bit: what two runs are compared by.
std::string described(const RunResult& r) {
    std::ostringstream os;
    os << "score " << r.score << ", " << r.waves << " waves, " << r.kills << " kills, "
       << std::setprecision(17) << r.time << " s, trace " << r.trace;
    return os.str();
}

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kSeed = 5;
constexpr int kLongestRun = 60 * 60 * 10;

void key(Runtime& runtime, SDL_Scancode code, SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    runtime.service<EventSinks>().dispatch(e);
}

void wait(Runtime& runtime, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i)
        runtime.frame(kFrame);
}

/// Frames until scene `index` is loaded (a change of scene may show an advert of a few seconds
/// first), then a second for it to take presses.
bool wait_for_scene(Runtime& runtime, int index) {
    for (int i = 0; i < 60 * 10 && runtime.active_scene_index() != index; ++i)
        runtime.frame(kFrame);
    wait(runtime, 1.0);
    return runtime.active_scene_index() == index;
}

void tap(Runtime& runtime, SDL_Scancode code, SDL_Keycode sym) {
    key(runtime, code, sym, true);
    runtime.frame(kFrame);
    key(runtime, code, sym, false);
    runtime.frame(kFrame);
}

std::string focused(const Runtime& runtime) {
    const auto* navigator = runtime.scene()->find_service<ui::FocusNavigator>();
    const ui::Widget* w = navigator ? navigator->focused() : nullptr;
    return w ? w->object().name() : std::string();
}

/// A run as it was played in the sender's session: watched from the frame after its arena was
/// built, as a run's own recorder watches it.
struct PlayedRun {
    game::RunSummary kept;
    RunResult live;
    /// The player's place after the run's first frame.
    glm::vec2 first_place{0.f};
};

struct Sender {
    test_support::TempDir dir{"sk-menu-runs"};
    float coins_before = 0.f;
    float coins_after_shop = 0.f;
    std::vector<PlayedRun> runs;
    std::string record; // the session's record at the end of its last run
};

/// Plays frames until run `id` is kept, watching it from the frame its arena was built in.
void play_run(Runtime& runtime, game::RunKeeper& keeper, std::uint64_t id, Sender& s) {
    std::unique_ptr<game::RunObserver> live;
    PlayedRun played;
    for (int i = 0; i < kLongestRun && keeper.last_kept() != std::optional<std::uint64_t>(id); ++i) {
        const bool in_arena = runtime.active_scene_index() == game::kArenaScene;
        runtime.frame(kFrame);
        if (live) {
            live->after_frame();
            if (played.first_place == glm::vec2(0.f))
                played.first_place = glm::vec2(
                    runtime.scene()->find_object_of_type<game::PlayerMovemnt>()->transform().position());
        } else if (!in_arena && runtime.active_scene_index() == game::kArenaScene) {
            live = std::make_unique<game::RunObserver>(runtime);
        }
    }
    ASSERT_EQ(keeper.last_kept(), std::optional<std::uint64_t>(id)) << "run " << id << " never ended";
    ASSERT_TRUE(live);
    played.live = {live->score(), live->waves_started(), static_cast<long long>(live->kills()),
                   runtime.clock().time(), trace_text(live->trace())};
    const game::RunHistory history = game::RunHistory::load(runtime.data_dir());
    played.kept = *history.find(id);
    s.record = *history.record(id);
    s.runs.push_back(played);
}

// The main menu, SHOP (the first card bought), back to the menu, PLAY: a bot run; MENU on its
// death screen, PLAY: a second run. `reseed`: the session plays by the rule of version 3.
void play_session(Sender& s, bool reseed) {
    game::DataClass start;
    start.CoinCount = 5000.f;
    start.SourceMultiplier = 0.1f; // each run over within a minute or two
    const std::vector<std::uint8_t> bytes = game::encode_data_class(start);
    std::ofstream(s.dir.file("Data.binary"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Options opt;
    opt.seed = kSeed;
    opt.scene = game::kMainMenuScene;
    opt.data_dir = s.dir.path().string();
    opt.reseed_runs = reseed;
    const SessionStart session = session_start(s.dir.path(), opt.seed, opt.scene);
    game::RunKeeper* keeper = nullptr;
    const std::unique_ptr<Runtime> runtime = start_runtime(opt, s.dir.path(), [&](Runtime& r) {
        install_input_devices(r, game::input::bindings());
        r.emplace_service<game::bot::Autoplay>(r, game::bot::bot_seed(opt.seed));
        keeper = &install_run_records(r, session);
        ui::install_ui(r);
    });
    ASSERT_NE(keeper, nullptr);
    Runtime& rt = *runtime;
    s.coins_before = game::progress_record(rt).data().CoinCount;

    wait(rt, 1.0);
    ASSERT_EQ(focused(rt), "PlayButton");
    tap(rt, SDL_SCANCODE_DOWN, SDLK_DOWN);
    tap(rt, SDL_SCANCODE_DOWN, SDLK_DOWN);
    ASSERT_EQ(focused(rt), game::kShopButton);
    tap(rt, SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(wait_for_scene(rt, game::kShopScene));
    ASSERT_EQ(focused(rt), "BuyButton");
    tap(rt, SDL_SCANCODE_RETURN, SDLK_RETURN);
    wait(rt, 0.5);
    s.coins_after_shop = game::progress_record(rt).data().CoinCount;
    for (int i = 0; i < 8 && focused(rt) != game::kMenuButton; ++i)
        i % 2 == 0 ? tap(rt, SDL_SCANCODE_UP, SDLK_UP) : tap(rt, SDL_SCANCODE_LEFT, SDLK_LEFT);
    ASSERT_EQ(focused(rt), game::kMenuButton);
    tap(rt, SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(wait_for_scene(rt, game::kMainMenuScene));

    for (std::uint64_t id = 1; id <= 2; ++id) {
        ASSERT_EQ(focused(rt), "PlayButton") << "run " << id;
        tap(rt, SDL_SCANCODE_RETURN, SDLK_RETURN);
        play_run(rt, *keeper, id, s);
        if (::testing::Test::HasFatalFailure() || id == 2)
            return;
        // The death screen takes presses after its animation: RETRY, SHOP, MENU.
        wait(rt, 2.5);
        tap(rt, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        tap(rt, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        ASSERT_EQ(focused(rt), game::kMenuButton);
        tap(rt, SDL_SCANCODE_RETURN, SDLK_RETURN);
        ASSERT_TRUE(wait_for_scene(rt, game::kMainMenuScene));
        wait(rt, 1.0);
    }
}

/// The sender's frames of a run (each frame of a record holds what changed: the first of them
/// takes every input state the frames before it left).
Recording frames_of(const Recording& session, std::uint64_t first, std::uint64_t last) {
    Recording run;
    run.header = session.header;
    run.frames.assign(session.frames.begin() + static_cast<std::ptrdiff_t>(first),
                      session.frames.begin() + static_cast<std::ptrdiff_t>(last));
    InputFrame& f = run.frames.front();
    for (std::uint64_t i = first; i-- > 0;) {
        const InputFrame& before = session.frames[i];
        for (const auto& [name, v] : before.axes)
            if (std::none_of(f.axes.begin(), f.axes.end(), [&](const auto& a) { return a.first == name; }))
                f.axes.emplace_back(name, v);
        for (const auto& [name, code] : before.buttons)
            if (std::none_of(f.buttons.begin(), f.buttons.end(),
                             [&](const auto& b) { return b.first == name; }))
                f.buttons.emplace_back(name, code);
        if (!f.pointer)
            f.pointer = before.pointer;
        if (!f.pointer_held)
            f.pointer_held = before.pointer_held;
    }
    return run;
}

/// The frames played in the challenge's run, as a player's program plays them: what the run came to.
RunResult played_in(const OpenedChallenge& opened, const Recording& frames) {
    const game::SetRunResult r = test_support_challenge::play_in_challenge(opened, frames);
    return {r.score, r.waves, r.kills, r.time, r.trace};
}

// The documented rule: the first run of a session takes its seed; the k-th later one splitmix64's
// k-th output from it (the reference generator's first outputs from 0).
TEST(RunSeed, IsTheSessionSeedThenSplitmix64sOutputsFromIt) {
    EXPECT_EQ(run_seed(7, 0), 7u);
    EXPECT_EQ(run_seed(20261225, 0), 20261225u);
    EXPECT_EQ(run_seed(0, 1), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(run_seed(0, 2), 0x6E789E6AA1B965F4ull);
    EXPECT_NE(run_seed(7, 1), run_seed(7, 2));
    EXPECT_NE(run_seed(7, 1), run_seed(8, 1));
}

// The arena loaded after frames of the menu starts as in a runtime that began in it: the same
// draws, game time at 0, a whole step to come; each load counted where it happened.
TEST(RunSeed, AnArenaLoadedAfterTheMenuStartsAsARuntimeBegunInIt) {
    test_support::TempDir menu_dir{"sk-run-seed-menu"}, arena_dir{"sk-run-seed-arena"};
    Options menu, arena;
    menu.seed = arena.seed = 9;
    menu.scene = game::kMainMenuScene;
    arena.scene = game::kArenaScene;
    const std::unique_ptr<Runtime> from_menu = start_runtime(menu, menu_dir.path());
    for (int i = 0; i < 37; ++i) {
        from_menu->random().range(0, 100); // the menus' own draws
        from_menu->frame(kFrame);
    }
    ASSERT_GT(from_menu->clock().time(), 0.5);
    from_menu->load_scene(game::kArenaScene); // between frames: at once
    ASSERT_EQ(from_menu->active_scene_index(), game::kArenaScene);
    EXPECT_EQ(from_menu->clock().time(), 0.0);
    EXPECT_EQ(from_menu->service<RunStarts>().frames, std::vector<std::uint64_t>{37});
    const std::unique_ptr<Runtime> begun = start_runtime(arena, arena_dir.path());
    EXPECT_EQ(begun->service<RunStarts>().frames, std::vector<std::uint64_t>{0});
    for (int i = 0; i < 300; ++i) {
        from_menu->frame(kFrame);
        begun->frame(kFrame);
        ASSERT_EQ(from_menu->steps_last_frame(), begun->steps_last_frame()) << i;
        ASSERT_EQ(from_menu->clock().time(), begun->clock().time()) << i;
    }
    EXPECT_EQ(from_menu->random().range(0, 1 << 30), begun->random().range(0, 1 << 30));
}

class RunsBegunFromTheMenu : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sender_ = new Sender;
        play_session(*sender_, true);
    }
    static void TearDownTestSuite() { delete sender_; }
    void SetUp() override { ASSERT_EQ(sender_->runs.size(), 2u) << "the session played its two runs"; }
    static Sender* sender_;
};

Sender* RunsBegunFromTheMenu::sender_ = nullptr;

TEST_F(RunsBegunFromTheMenu, TheSessionBoughtInTheShopAndBeganEachRunAfterTheMenus) {
    EXPECT_LT(sender_->coins_after_shop, sender_->coins_before) << "the shop sold something";
    for (const PlayedRun& run : sender_->runs) {
        EXPECT_GT(run.kept.first_frame, 300u) << "begun after the menus";
        EXPECT_TRUE(run.kept.has_record);
    }
    EXPECT_GT(sender_->runs[1].kept.first_frame, sender_->runs[0].kept.last_frame);
}

TEST_F(RunsBegunFromTheMenu, EachRunsChallengeFromItsFileAndItsLinkPlaysTheSendersRun) {
    const Sender& s = *sender_;
    std::string why;
    const std::optional<Recording> session = parse_recording(s.record, why);
    ASSERT_TRUE(session) << why;
    EXPECT_EQ(session->header.version, kRecordVersion);
    ASSERT_EQ(session->runs.size(), 2u);
    for (std::size_t k = 0; k < s.runs.size(); ++k) {
        const PlayedRun& run = s.runs[k];
        SCOPED_TRACE("run " + std::to_string(run.kept.id));
        EXPECT_EQ(session->runs[k], run.kept.first_frame) << "the run began as the keeper saw it";
        ASSERT_GT(run.live.kills, 0) << "the bot fought";
        // SHARE, as the death screen and RUNS send it: the session's record up to the run's end.
        const std::string kept = *game::RunHistory::load(s.dir.path()).record(run.kept.id);
        const std::string bytes = pack_run_challenge(kept, run.kept.first_frame, run.kept.last_frame, why);
        ASSERT_FALSE(bytes.empty()) << why;
        const std::string file = s.dir.file("Run-" + std::to_string(run.kept.id) + ".skchallenge").string();
        std::ofstream(file, std::ios::binary) << bytes;
        const std::optional<Challenge> sent = read_challenge(file, why);
        ASSERT_TRUE(sent) << why;
        EXPECT_EQ(sent->seed(), run_seed(kSeed, k));
        EXPECT_EQ(described(sent->sender()), described(run.live))
            << "the challenge claims the run's own result";
        EXPECT_TRUE(verify_recording(sent->recording, file).matched) << "and its replay comes to it";
        ASSERT_TRUE(sent->recording.header.has_start);

        const std::string link = encode_challenge_link(challenge_terms(*sent));
        const std::optional<Recording> parsed = parse_recording(kept, why);
        ASSERT_TRUE(parsed) << why;
        const Recording frames = frames_of(*parsed, run.kept.first_frame, run.kept.last_frame);
        Options from_file, from_link;
        from_file.challenge = file;
        from_link.challenge_link = link;
        for (const Options* opt : {&from_file, &from_link}) {
            SCOPED_TRACE(opt->challenge.empty() ? "from its link" : "from its file");
            const std::optional<OpenedChallenge> opened = open_challenge(*opt, why);
            ASSERT_TRUE(opened) << why;
            EXPECT_EQ(opened->terms.seed, run_seed(kSeed, k));
            ASSERT_TRUE(opened->terms.start) << "the progress record the run began with";
            EXPECT_LT(opened->terms.start->CoinCount, s.coins_before) << "after the shop's sale";
            EXPECT_EQ(described(played_in(*opened, frames)), described(run.live))
                << "the sender's run, frame by frame";
        }
    }
}

TEST_F(RunsBegunFromTheMenu, AKeptRunBegunAfterTheMenusIsTheGhostOfItsSeedFromItsOwnFrames) {
    const Sender& s = *sender_;
    for (std::size_t k = 0; k < s.runs.size(); ++k) {
        const PlayedRun& run = s.runs[k];
        SCOPED_TRACE("run " + std::to_string(run.kept.id));
        const std::optional<KeptRun> best = best_kept_run(s.dir.path(), run_seed(kSeed, k));
        ASSERT_TRUE(best);
        EXPECT_EQ(best->what, "kept run " + std::to_string(run.kept.id));
        EXPECT_EQ(best->first, run.kept.first_frame);
        const std::optional<game::GhostTrack> track = ghost_track_of(*best);
        ASSERT_TRUE(track);
        ASSERT_GT(track->samples.size(), 2u);
        EXPECT_EQ(track->samples[1].position, run.first_place) << "the run's own first frame";
        EXPECT_TRUE(track->ended);
    }
    EXPECT_FALSE(best_kept_run(s.dir.path(), run_seed(kSeed, 2))) << "no third run was kept";
}

// Before the rule, a record's runs drew on from where the menus left the generator: its record
// (version 2) replays by that rule to what it claims, and by the new one it would not.
TEST(ARecordOfVersionTwo, ReplaysByItsOwnRuleToItsClaimedResult) {
    Sender s;
    play_session(s, false);
    if (HasFatalFailure())
        return;
    std::string why;
    std::optional<Recording> rec = parse_recording(s.record, why);
    ASSERT_TRUE(rec) << why;
    EXPECT_EQ(rec->header.version, kRecordVersionBeforeReseed);
    EXPECT_TRUE(rec->runs.empty());
    const Verified v = verify_recording(*rec, "old");
    EXPECT_TRUE(v.replayed) << v.why;
    EXPECT_TRUE(v.matched) << "score " << v.got.score << " of " << rec->claimed.score;
    rec->header.version = kRecordVersion;
    rec->runs = {s.runs[0].kept.first_frame, s.runs[1].kept.first_frame};
    EXPECT_FALSE(verify_recording(*rec, "old as new").matched) << "the rule is the version's";
}

} // namespace
} // namespace sk::app
