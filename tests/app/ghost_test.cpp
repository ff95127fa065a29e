// Racing a recorded run: its path is where the player was in a replay of its record, frame by
// frame; a run with the ghost plays, records and reports exactly as without it; a record that is
// damaged, of other rules or without an arena gives no ghost and one line, and the run goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/challenge_share.h"
#include "app/ghost_path.h"
#include "app/options.h"
#include "app/record_codec.h"
#include "app/replayer.h"
#include "app/report.h"
#include "app/session.h"
#include "app/set_run.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/data_dir.h"
#include "game/content/tags.h"
#include "game/player/GhostCube.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/DataClass.h"
#include "game/progress/daily_runs.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/run_history.h"
#include "game/scenes/scenes.h"
#include "game/scenes/set_runs.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using nlohmann::json;

// The empty first list leaves the inherited variables in place, and the second points both sound
// libraries at drivers that need no sound device, so the program's runs work on a machine without
// one.
const test_support::ProgramEnv kQuiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};

// Binary mode keeps the bytes as they were written, which the byte-for-byte comparisons of records
// depend on. A file that cannot be opened gives an empty string and no error of its own, so a
// missing report shows up as an exception from json::parse.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

test_support::ProgramRun run(std::vector<std::string> args) {
    return test_support::run_program(std::move(args), kQuiet, 300);
}

/// Records made by the program: the bot's runs of seeds 4 and 5 (a minute and a half, alive at
/// the end) and a run left to itself until the enemies kill the player.
class Ghost : public ::testing::Test {
  protected:
    // Runs once for the suite, as playing these minutes again for each test would be slow. The
    // tests share the files, so a test that writes must use a name other than bot4, bot5 and idle.
    static void SetUpTestSuite() {
        dir_ = new test_support::TempDir{"sk-ghost-test"};
        for (const char* seed : {"4", "5"}) {
            const test_support::ProgramRun r =
                run({"--headless", "--scene", "2", "--autoplay", "--seed", seed, "--seconds", "90",
                     "--record", file(std::string("bot") + seed + ".jsonl"), "--report",
                     file(std::string("bot") + seed + ".json")});
            ASSERT_EQ(r.exit_code, 0) << r.err;
        }
        const test_support::ProgramRun r =
            run({"--headless", "--scene", "2", "--seed", "3", "--seconds", "120", "--record",
                 file("idle.jsonl"), "--report", file("idle.json")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Several tests use this record as the run that ended before its frames did. If the player
        // outlived the 120 seconds they would have no ended path to check, so that is settled
        // here.
        ASSERT_TRUE(json::parse(read(file("idle.json")))["run_over"].get<bool>()) << "the idle run ended";
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::string file(const std::string& name) { return dir_->file(name).string(); }

    // A function that returns a value cannot use ASSERT, which returns nothing. The failure is
    // added by hand instead, and the empty Recording lets the caller go on in a test that has
    // already failed.
    static Recording recording(const std::string& name) {
        std::string why;
        std::optional<Recording> r = read_recording(file(name), why);
        if (!r)
            ADD_FAILURE() << why;
        return r ? std::move(*r) : Recording{};
    }

    static test_support::TempDir* dir_;
};

test_support::TempDir* Ghost::dir_ = nullptr;

/// The record replayed in this process, from its start files, with `track` raced.
struct Replay {
    // Members are destroyed in reverse order, so the order here matters: the runtime goes first,
    // and the record and the directory it was started with are still there while it shuts down.
    test_support::TempDir dir{"sk-ghost-replay"};
    Recording recording;
    std::unique_ptr<Runtime> runtime;
    // Owned by the runtime as one of its services; set while the runtime starts and valid for as
    // long as it lives.
    InputReplayer* replayer = nullptr;

    // Failures are thrown because a constructor cannot use ASSERT either; gtest reports the
    // exception as a failure of the test.
    Replay(Recording rec, game::GhostTrack track) : recording(std::move(rec)) {
        std::string why;
        const auto data = platform::prepare_data_dir(dir.path());
        // The start files must be in the directory before the runtime starts on it, or the replay
        // would begin from a first start and part from the record.
        if (!data || !write_record_start(recording.header, *data, why))
            throw std::runtime_error("no data directory: " + why);
        Options opt;
        // Seed and scene come from the record's header, never from the test, since a replay with
        // another seed would be another run.
        opt.seed = recording.header.seed;
        opt.scene = recording.header.scene;
        opt.headless = true;
        // The callback holds `track` by reference and moves it away, so it has to run before this
        // constructor returns. Asking for the ghost here, and not after the start, puts the cube
        // in the scene before the first frame, where the tests already look for it.
        runtime = start_runtime(opt, *data, [&](Runtime& r) {
            replayer = &r.emplace_service<InputReplayer>(r, recording);
            race_ghost(r, std::move(track));
        });
    }
    // Recorded input goes in before the step that uses it, and the step takes its length from the
    // record, not from a clock. Swapping the two lines would hand each frame its input one frame
    // late.
    void frame() const {
        replayer->dispatch_events();
        runtime->frame(replayer->next_frame_seconds());
    }
    glm::vec2 player() const {
        return glm::vec2(
            runtime->scene()->find_object_of_type<game::PlayerMovemnt>()->transform().position());
    }
    // Null when no object of the scene has the ghost's tag. ghost_at() does not check for that, so
    // a test must know that a ghost is there before it asks for its place.
    const game::GhostCube* ghost() const {
        const Object* o = runtime->scene()->find_first_with_tag(game::kGhostTag);
        return o ? o->get<game::GhostCube>() : nullptr;
    }
    glm::vec2 ghost_at() const { return glm::vec2(ghost()->transform().position()); }
};

// Two witnesses check the path: the player of a fresh replay, and the samples themselves. The
// bot's record covers a run still going at its last frame, the idle one a run that ended earlier.
TEST_F(Ghost, ItsPathIsWhereThePlayerWasInAReplayOfItsRecordFrameByFrame) {
    const struct {
        const char* record;
        bool ends; // the run ended before its record did
    } cases[] = {{"bot4.jsonl", false}, {"idle.jsonl", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const Recording rec = recording(c.record);
        ASSERT_FALSE(rec.frames.empty());
        std::string why;
        const std::optional<game::GhostTrack> track = ghost_track(rec, 0, rec.frames.size(), &why);
        ASSERT_TRUE(track) << why;
        EXPECT_EQ(track->ended, c.ends);
        // The start counts as a sample, so a run alive to the end has one more sample than frames:
        // 90 seconds at 60 frames a second are 5400 frames and 5401 samples.
        if (c.ends)
            EXPECT_LT(track->samples.size(), rec.frames.size()) << "the path stops where the run ended";
        else
            EXPECT_EQ(track->samples.size(), rec.frames.size() + 1) << "one place a frame and the start";

        // The same record replayed with its own ghost: the cube stands on the player every frame.
        Replay replay(rec, *track);
        ASSERT_NE(replay.ghost(), nullptr);
        EXPECT_EQ(replay.ghost_at(), replay.player());
        float farthest = 0.f;
        // Sample 0 is the place before any frame, compared just above, so after frame i the cube
        // belongs on sample i. The bound is the number of samples, not of frames: for the idle
        // record the loop stops where its run ended, before the cube begins to fade.
        for (std::size_t i = 1; i < track->samples.size(); ++i) {
            replay.frame();
            // The comparison is exact on purpose. Both places come from the same steps with the
            // same input, so any difference means that the two runs have parted, and a tolerance
            // would hide the first frame of it.
            ASSERT_EQ(replay.ghost_at(), replay.player()) << "frame " << i;
            ASSERT_EQ(replay.ghost_at(), track->samples[i].position) << "frame " << i;
            farthest = std::max(farthest, glm::length(replay.player() - track->samples[0].position));
        }
        // Without this, a player and a cube that both stayed at the start would pass every
        // comparison above.
        EXPECT_GT(farthest, 3.f) << "the player went places";
        EXPECT_TRUE(replay.ghost()->shown());
    }
}

// The idle run's ghost is raced in bot4's longer run, and the cube is looked at when its path
// ends, half way through the fade and after it. Bot4's run has to last beyond the idle run's end
// plus kFadeSeconds, or the loops would not get there.
TEST_F(Ghost, WhereTheRacedRunEndedEarlierItFadesOutThere) {
    const std::optional<game::GhostTrack> track = ghost_track(recording("idle.jsonl"));
    ASSERT_TRUE(track);
    ASSERT_TRUE(track->ended);
    Replay replay(recording("bot4.jsonl"), *track);
    // Game time, as the run's own clock goes (faster between waves when they are cleared early).
    while (replay.ghost()->elapsed() < track->end_time())
        replay.frame();
    EXPECT_TRUE(replay.ghost()->shown());
    EXPECT_EQ(replay.ghost_at(), track->samples.back().position);
    // The loop stops at the first frame at or past half the fade. An even fade would then leave at
    // most 0.5 of kOpacity, so the bound of 0.6 has a little room and still fails for a cube that
    // has not begun to fade.
    while (replay.ghost()->elapsed() < track->end_time() + game::GhostCube::kFadeSeconds * 0.5)
        replay.frame();
    EXPECT_TRUE(replay.ghost()->shown());
    EXPECT_LT(replay.ghost()->opacity(), game::GhostCube::kOpacity * 0.6f) << "fading";
    while (replay.ghost()->elapsed() < track->end_time() + game::GhostCube::kFadeSeconds)
        replay.frame();
    EXPECT_FALSE(replay.ghost()->shown());
    EXPECT_EQ(replay.ghost_at(), track->samples.back().position);
    EXPECT_FALSE(replay.runtime->scene()->find_object_of_type<game::PlayerMovemnt>()->run_ended())
        << "the run raced ended; this one goes on";
}

// In a replay with its own ghost, a cube that merely copied the player would pass as well. Here
// the two runs differ, so such a cube would be found out.
TEST_F(Ghost, AnotherRunsGhostGoesItsOwnWay) {
    const std::optional<game::GhostTrack> track = ghost_track(recording("bot5.jsonl"));
    ASSERT_TRUE(track);
    Replay replay(recording("bot4.jsonl"), *track);
    int apart = 0;
    for (int i = 0; i < 3000; ++i) {
        replay.frame();
        // The comparison adds 1 for a frame where the places differ. Over 1000 of the 3000 frames
        // are asked for, not all of them, as the two may share a place, at the start for one.
        apart += replay.ghost_at() != replay.player();
    }
    EXPECT_GT(apart, 1000);
}

// Drops the figures that is_measured_figure names, so that the rest can be compared between two
// runs. The report is taken by value, which leaves the caller's own as it was. Keys inside nested
// objects are not looked at.
json without_measures(json report) {
    // The loop header has no step because erase already returns the next element; stepping again
    // would skip one.
    for (auto it = report.begin(); it != report.end();)
        it = is_measured_figure(it.key()) ? report.erase(it) : std::next(it);
    return report;
}

TEST_F(Ghost, ARunWithAGhostPlaysRecordsAndReportsAsWithout) {
    // The bot's run of seed 4 again, racing another run: the same record to the byte (the end line
    // holds the run's trace) and the same report.
    const test_support::ProgramRun r =
        run({"--headless", "--scene", "2", "--autoplay", "--seed", "4", "--seconds", "90", "--ghost",
             file("bot5.jsonl"), "--record", file("raced.jsonl"), "--report", file("raced.json")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Had the ghost failed to load, the run would have been a plain one and the comparisons below
    // would prove nothing.
    EXPECT_EQ(r.err.find("No ghost"), std::string::npos) << r.err;
    EXPECT_EQ(read(file("raced.jsonl")), read(file("bot4.jsonl")));
    EXPECT_EQ(without_measures(json::parse(read(file("raced.json")))),
              without_measures(json::parse(read(file("bot4.json")))));

    // A replay of the run that ends, with and without a ghost: the same report, state digest and all.
    const test_support::ProgramRun plain =
        run({"--headless", "--replay", file("idle.jsonl"), "--report", file("plain.json")});
    // The idle record races bot4's path, not its own, so a ghost that disturbed the run could not
    // go unseen by standing where the player stands.
    const test_support::ProgramRun ghosted = run({"--headless", "--replay", file("idle.jsonl"), "--ghost",
                                                  file("bot4.jsonl"), "--report", file("ghosted.json")});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    ASSERT_EQ(ghosted.exit_code, 0) << ghosted.err;
    const json a = without_measures(json::parse(read(file("plain.json"))));
    EXPECT_EQ(a, without_measures(json::parse(read(file("ghosted.json")))));
    // Makes sure that the compared reports reach past the end of a run, and are not two equal
    // reports of a run still going.
    EXPECT_TRUE(a["run_over"].get<bool>());
}

TEST_F(Ghost, ADamagedOrForeignRecordGivesNoGhostAndOneLine) {
    const std::string bot = read(file("bot4.jsonl"));
    const std::string header = bot.substr(0, bot.find('\n'));
    json other = json::parse(header);
    other["rules"] = "0123456789abcdef";
    // Starts with the newline itself, so a header text followed by `rest` is a whole record again.
    const std::string rest = bot.substr(bot.find('\n'));
    // A record of the main menu alone: no run to race.
    const test_support::ProgramRun menu =
        run({"--headless", "--scene", "0", "--seconds", "2", "--record", file("menu.jsonl")});
    ASSERT_EQ(menu.exit_code, 0) << menu.err;
    const struct {
        const char* name;
        std::string text; // empty: no such file
        const char* says; // a part of the line
    } cases[] = {
        {"missing.jsonl", "", "cannot read the record"},
        {"garbage.jsonl", "not a record at all\n", "does not load"},
        {"cut.jsonl", header.substr(0, header.size() / 2), "does not load"},
        {"frame.jsonl", header + "\n{\"dt\":\"soon\"}\n", "does not load"},
        {"rules.jsonl", other.dump() + rest, "another rule set"},
        {"menu.jsonl", read(file("menu.jsonl")), "holds no run of the arena"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text writes nothing, which is what makes the first case a missing file. The
        // menu's record is written back with its own content.
        if (!c.text.empty())
            std::ofstream(file(c.name), std::ios::binary) << c.text;
        // A new capture for each case, so the count of lines below starts from none. The program
        // run further down is another process and writes to its own error output, which is counted
        // separately.
        log::Capture log;
        EXPECT_FALSE(ghost_track_from_file(file(c.name)));
        const std::vector<log::Line> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, log::Level::Warning);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the prefix.
        EXPECT_EQ(lines[0].text.rfind("No ghost to race: ", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.says), std::string::npos) << lines[0].text;

        // The program plays its run all the same, without a ghost.
        const test_support::ProgramRun r = run({"--headless", "--scene", "2", "--seconds", "2", "--ghost",
                                                file(c.name), "--report", file("after-damage.json")});
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        int said = 0;
        for (const std::string& l : test_support::lines_of(r.err))
            said += l.find("No ghost to race") != std::string::npos;
        EXPECT_EQ(said, 1) << r.err;
        // Two seconds at 60 frames a second are 120 frames: the run was played to its full length
        // in spite of the bad record.
        EXPECT_EQ(json::parse(read(file("after-damage.json")))["frames"], 120);
    }
}

// --- Where a daily run's or a challenge's ghost comes from: the best kept run of its seed. ---

/// A run the game asks apart from the player's record, the bot playing it: one with a weak Source,
/// so that it ends soon.
game::SetRun weak_source_run(std::uint64_t seed) {
    game::DataClass weak;
    weak.SourceMultiplier = 0.1f;
    const std::vector<std::uint8_t> bytes = game::encode_data_class(weak);
    game::SetRun run;
    run.kind = "daily";
    run.seed = seed;
    // The encoded record travels as bytes in a string under its file name, so the run starts from
    // the weak Source and not from what lies in the player's own directory.
    run.start_files = {{"Data.binary", std::string(bytes.begin(), bytes.end())}};
    return run;
}

// play() only leaves the request with the player's runtime; take_set_run() then picks it up and
// builds the run. A refused request is reported here without stopping, so callers must check the
// result for null before they use it.
std::unique_ptr<SetRunPlay> start_set_run(Runtime& own, const game::SetRun& run) {
    EXPECT_TRUE(own.service<game::SetRuns>().play(run, {}));
    SetRunPlay::Setup setup;
    setup.devices = false;
    setup.autoplay = true;
    return take_set_run(own, setup);
}

// Null when the run has no ghost. The object belongs to the run's scene, so the pointer must not
// be used once the play is reset.
const Object* ghost_of(const SetRunPlay& play) {
    return play.runtime().scene()->find_first_with_tag(game::kGhostTag);
}

// The order of the four runs carries the proof. The first has nothing to race and supplies a
// record; the second names that record while nothing is kept yet, so its ghost can come from
// nowhere else; the third finds it by seed once it is kept; the last has a seed with nothing kept.
TEST_F(Ghost, ASetRunRacesTheBestKeptRunOfItsSeedAndPlaysAsWithout) {
    const std::uint64_t kSeed = game::daily_seed({2026, 12, 24});
    test_support::TempDir dir("sk-ghost-race");
    Options opt;
    opt.scene = game::kMainMenuScene;
    const std::unique_ptr<Runtime> own =
        start_runtime(opt, dir.path(), [](Runtime& r) { install_set_runs(r); });
    own->frame(1.0 / 60.0);

    // The first run of its seed: nothing kept to race.
    std::unique_ptr<SetRunPlay> first = start_set_run(*own, weak_source_run(kSeed));
    ASSERT_TRUE(first);
    EXPECT_EQ(ghost_of(*first), nullptr);
    std::size_t frames = 0;
    // The limit is 72000 frames, 20 minutes at 60 a second. A run that never ended would then fail
    // at the check below instead of holding up the suite.
    while (!first->finished() && frames < 60u * 60u * 20u) {
        first->frame(1.0 / 60.0, true);
        ++frames;
    }
    ASSERT_TRUE(first->finished());
    // Taken before the play is handed back and destroyed, as its record, score and trace are
    // needed by all the later steps.
    const game::SetRunOutcome kept = first->outcome();
    first->hand_back(*own);
    first.reset();
    // A run that names the one to race (a challenge's own record): raced with nothing kept.
    game::SetRun challenge = weak_source_run(kSeed);
    challenge.kind = "challenge";
    challenge.to_beat = kept.result.score;
    challenge.record_to_race = kept.record;
    std::unique_ptr<SetRunPlay> named = start_set_run(*own, challenge);
    ASSERT_TRUE(named);
    const Object* named_ghost = ghost_of(*named);
    ASSERT_NE(named_ghost, nullptr);
    // The bot plays the same seed from the same start files, so its player repeats the recorded
    // run and the cube must stand on it exactly.
    for (int i = 0; i < 600; ++i) {
        named->frame(1.0 / 60.0, true);
        ASSERT_EQ(
            glm::vec2(named_ghost->transform().position()),
            glm::vec2(
                named->runtime().scene()->find_object_of_type<game::PlayerMovemnt>()->transform().position()))
            << "frame " << i;
    }
    named->hand_back(*own);
    named.reset();

    // The run is kept through a separate DailyRuns on the directory that `own` was started with,
    // and `own` is not told. That the next play has a ghost shows that it is found through the
    // files.
    game::DailyRuns days = game::DailyRuns::load(dir.path());
    std::string why;
    game::DailyResult day;
    day.date = "2026-12-24";
    day.seed = kSeed;
    day.score = kept.result.score;
    ASSERT_EQ(days.add(day, kept.record, why), game::DailyRuns::Kept::Scored) << why;

    // Again: the kept run's cube on the player (the bot plays the seed alike) every frame, and
    // the run's record, trace and result the same as without it.
    std::unique_ptr<SetRunPlay> again = start_set_run(*own, weak_source_run(kSeed));
    ASSERT_TRUE(again);
    const Object* ghost = ghost_of(*again);
    ASSERT_NE(ghost, nullptr);
    const auto player = [&again] {
        return glm::vec2(
            again->runtime().scene()->find_object_of_type<game::PlayerMovemnt>()->transform().position());
    };
    // Plays as many frames as the first run took, so the check after the loop also shows that the
    // raced run did not need more of them to finish.
    for (std::size_t i = 0; i < frames; ++i) {
        again->frame(1.0 / 60.0, true);
        ASSERT_EQ(glm::vec2(ghost->transform().position()), player()) << "frame " << i;
    }
    ASSERT_TRUE(again->finished());
    const game::SetRunOutcome raced = again->outcome();
    EXPECT_EQ(raced.record, kept.record);
    EXPECT_EQ(raced.result.trace, kept.result.trace);
    again->hand_back(*own);
    again.reset();

    // Another seed: no ghost.
    std::unique_ptr<SetRunPlay> other = start_set_run(*own, weak_source_run(kSeed + 1));
    ASSERT_TRUE(other);
    EXPECT_EQ(ghost_of(*other), nullptr);
}

// The same challenge is opened once from its file and once from its link. Each time the player's
// directory is new and holds no runs, so a ghost can come only from what the challenge itself
// carries.
TEST_F(Ghost, AChallengeFromItsFileRacesTheSendersRunAndFromItsLinkNothing) {
    const test_support::ProgramRun shared = run({"--share", file("idle.jsonl")});
    ASSERT_EQ(shared.exit_code, 0) << shared.err;
    const std::size_t at = shared.out.find("?challenge=");
    ASSERT_NE(at, std::string::npos) << shared.out;
    // "?challenge=" has 11 characters, so the link's content starts at `at` + 11 and runs up to
    // the newline. With `at` 20 and the newline at 100 it is the 69 characters from 31 on.
    const std::string link = shared.out.substr(at + 11, shared.out.find('\n', at) - at - 11);
    const std::optional<game::GhostTrack> sender = ghost_track(recording("idle.jsonl"));
    ASSERT_TRUE(sender);

    for (const bool from_file : {true, false}) {
        SCOPED_TRACE(from_file ? "from the file" : "from the link");
        Options opt;
        // The sharing run above left this file beside the record, under the record's name.
        if (from_file)
            opt.challenge = file("idle.skchallenge");
        else
            opt.challenge_link = link;
        std::string why;
        const std::optional<OpenedChallenge> opened = open_challenge(opt, why);
        ASSERT_TRUE(opened) << why;
        test_support::TempDir player("sk-ghost-challenge");
        Options menu;
        menu.scene = game::kMainMenuScene;
        const std::unique_ptr<Runtime> own = start_runtime(menu, player.path(), [](Runtime& r) {
            install_set_runs(r);
            install_challenge_sender(r);
        });
        ASSERT_TRUE(ask_challenge(*own, *opened));
        SetRunPlay::Setup setup;
        setup.devices = false;
        setup.autoplay = true;
        const std::unique_ptr<SetRunPlay> play = take_set_run(*own, setup);
        ASSERT_TRUE(play);
        const Object* ghost = ghost_of(*play);
        if (!from_file) {
            EXPECT_EQ(ghost, nullptr) << "a link carries no record, and nothing of the seed is kept";
            continue;
        }
        ASSERT_NE(ghost, nullptr);
        const auto* cube = ghost->get<game::GhostCube>();
        for (int i = 0; i < 1200; ++i) {
            play->frame(1.0 / 60.0, true);
            // The bot does not play as the sender did, so the cube cannot be compared with the
            // player. It is compared with the sender's path at the cube's own elapsed time.
            ASSERT_EQ(glm::vec2(ghost->transform().position()), sender->at(cube->elapsed()).position) << i;
        }
        EXPECT_GT(glm::length(glm::vec2(ghost->transform().position()) - sender->samples[0].position), 1.f)
            << "the sender's cube went its way";
    }
}

// Every case fills a new directory with a day's run, runs of the history or neither, and asks for
// the best of one seed. The records are all bot4's with the header or the end line altered, so
// which was chosen can be told from its text.
TEST_F(Ghost, TheBestKeptRunOfASeedIsTheHighestScoreAmongItsDayAndTheHistorysRunsFromIt) {
    // The day 2026-01-01 has its seed; a run of the history began its session in the arena from
    // that seed (bot4's record with the seed changed) or from another (bot4's own, seed 4).
    const std::uint64_t seed = game::daily_seed({2026, 1, 1});
    const std::string bot4 = read(file("bot4.jsonl"));
    json header = json::parse(bot4.substr(0, bot4.find('\n')));
    header["seed"] = seed;
    const std::string of_seed = header.dump() + bot4.substr(bot4.find('\n'));
    // The same made before each run was reseeded as it began (version 2: no runs in its end line).
    header["version"] = 2;
    const std::string body = bot4.substr(bot4.find('\n'));
    // Finds the newline before the last end line. The part up to and including it is kept, and the
    // changed end object is written after it, so it stays on a line of its own.
    const std::size_t end_at = body.rfind("\n{\"end\"");
    json end = json::parse(body.substr(end_at + 1));
    end.erase("runs");
    const std::string of_seed_before = header.dump() + body.substr(0, end_at + 1) + end.dump() + "\n";
    struct Kept {
        float score;
        // Matters for a record of version 2, which does not say how its runs were seeded: from
        // frame 1 the run has the session's seed, while one from frame 900 came after the menu and
        // cannot be matched to the seed.
        std::uint64_t first_frame;
        // Chooses between the record with the day's seed and bot4's own with seed 4; it has no
        // effect when before_reseed is set.
        bool of_the_seed;
        bool before_reseed = false;
    };
    const struct {
        const char* what;
        std::optional<double> day; // the day's score
        std::vector<Kept> history;
        const char* best; // none: null
    } cases[] = {
        {"nothing kept", std::nullopt, {}, nullptr},
        {"the day", 30.0, {}, "the day's run of 2026-01-01"},
        {"a run of the history", std::nullopt, {{25.f, 1, true}}, "kept run 1"},
        {"a day better than a run", 30.0, {{25.f, 1, true}}, "the day's run of 2026-01-01"},
        {"a run better than the day", 20.0, {{25.f, 1, true}}, "kept run 1"},
        {"the better of two runs", std::nullopt, {{25.f, 1, true}, {35.f, 1, true}}, "kept run 2"},
        {"a run of version 2 whose session began in the menu",
         std::nullopt,
         {{25.f, 900, true, true}},
         nullptr},
        {"a run of version 2 begun in the arena", std::nullopt, {{25.f, 1, true, true}}, "kept run 1"},
        {"a run of another seed", std::nullopt, {{25.f, 1, false}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir("sk-best-run");
        std::string why;
        if (c.day) {
            game::DailyRuns days = game::DailyRuns::load(dir.path());
            game::DailyResult day;
            day.date = "2026-01-01";
            day.seed = seed;
            day.score = *c.day;
            ASSERT_EQ(days.add(day, of_seed, why), game::DailyRuns::Kept::Scored) << why;
        }
        game::RunHistory history = game::RunHistory::load(dir.path());
        // Runs are numbered from 1 in the order they are added, which the expected names rely on:
        // with scores 25 and 35 the second wins as "kept run 2", so it is the score that decides
        // and not the order.
        for (const Kept& k : c.history) {
            game::RunSummary s;
            s.score = k.score;
            s.ended = "Player killed";
            s.first_frame = k.first_frame;
            s.last_frame = 5400;
            const std::string& record = k.before_reseed ? of_seed_before : k.of_the_seed ? of_seed : bot4;
            ASSERT_TRUE(history.add(s, record, why)) << why;
        }
        const std::optional<KeptRun> best = best_kept_run(dir.path(), seed);
        ASSERT_EQ(best.has_value(), c.best != nullptr);
        if (!best)
            continue;
        EXPECT_EQ(best->what, c.best);
        // The last run of the history decides which text is expected. That holds because no case
        // mixes records from before and after reseeding; a case that did would need its own
        // expectation.
        EXPECT_EQ(best->record,
                  c.history.empty() || !c.history.back().before_reseed ? of_seed : of_seed_before);
        const std::optional<game::GhostTrack> track = ghost_track_of(*best);
        ASSERT_TRUE(track);
        // Bot4's 5400 frames give 5401 samples, so this asks for nearly the whole path and not
        // just a track that loads.
        EXPECT_GT(track->samples.size(), 5000u);
    }
}

} // namespace
} // namespace sk::app
