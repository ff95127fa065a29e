// Headless runs of the program with the bot at the controls, as a shell runs them: the run report,
// the same run again from the same seed, a record played back to the same report, and a ten
// minute soak whose report must hold together. Each runs in a data directory of its own, from the
// first-start record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/options.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/progress/SaveSystem.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using nlohmann::json;

// OpenAL Soft's null backend and SDL's dummy driver let the runs play on a machine with no sound
// device.
const test_support::ProgramEnv kQuiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};

// `report` stays null when no report file was written, and is a discarded value when the file does
// not parse; is_object() is false for both.
struct Played {
    test_support::ProgramRun program;
    json report;
};

// `name` picks both the data directory and the report file, so runs of different names in one
// TempDir share no progress, while a directory prepared beforehand under that name becomes the
// run's start.
Played run(const std::vector<std::string>& args, const test_support::TempDir& dir, const std::string& name) {
    std::vector<std::string> all = args;
    const std::string report = dir.file(name + ".json").string();
    all.insert(all.end(), {"--data-dir", dir.file(name).string(), "--report", report});
    Played r;
    // The limit is 300 s of real time, while --seconds counts frame time: a long headless run has
    // to go faster than the clock.
    r.program = test_support::run_program(all, kQuiet, 300);
    std::ifstream in(report);
    if (in)
        r.report = json::parse(in, nullptr, false);
    return r;
}

/// The names and bytes of every file under a directory.
std::map<std::string, std::string> listing(const std::filesystem::path& dir) {
    // Keyed by relative path in sorted order, so two listings compare equal exactly when names and
    // contents do.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        // Directories are listed as well, so one made, removed or put in place of a file shows up
        // as a difference.
        std::string bytes = "(directory)";
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        files[std::filesystem::relative(e.path(), dir).string()] = bytes;
    }
    return files;
}

std::vector<std::string> autoplay(std::uint64_t seed, double seconds) {
    // std::to_string writes a double with six decimals: 20.0 goes out as "20.000000".
    return {"--headless",           "--scene", "2", "--autoplay", "--seed", std::to_string(seed), "--seconds",
            std::to_string(seconds)};
}

/// Every field of the report the run itself decides (the measured times left out).
json played(const json& report) {
    // A replay is not started with --autoplay and reports figures of its own, such as
    // replay_mismatches. Leaving these out lets a recorded run and its replay be compared as
    // equal.
    json out = json::object();
    for (const auto& [key, value] : report.items())
        if (!is_measured_figure(key) && key.rfind("replay", 0) != 0 && key != "autoplay")
            out[key] = value;
    return out;
}

TEST(RunReport, HoldsEveryFigureOfTheRun) {
    test_support::TempDir dir{"sk-report"};
    const Played r = run(autoplay(3, 20.0), dir, "a");
    ASSERT_TRUE(r.program.exited);
    ASSERT_EQ(r.program.exit_code, 0) << r.program.err;
    ASSERT_TRUE(r.report.is_object()) << r.program.err;
    for (const char* key :
         {"seed", "frames", "game_seconds", "waves_started", "kills", "score", "run_over", "coins_before",
          "coins_after", "source_health", "player_health", "enemies_alive_max", "bullets_alive_max",
          "frame_ms_p50", "frame_ms_p99", "frame_ms_max", "wall_seconds"})
        EXPECT_TRUE(r.report.contains(key)) << key;
    EXPECT_EQ(r.report["seed"], 3);
    EXPECT_EQ(r.report["frames"], 1200) << "20 s of 1/60 s frames";
    // Game time runs at 1.4 while the arena stands empty between waves.
    EXPECT_GE(r.report["game_seconds"].get<double>(), 20.0 - 1e-6);
    // The bounds are the two extremes: 20 s if game time never sped up, 20 * 1.4 = 28 s if the
    // arena had stood empty throughout.
    EXPECT_LE(r.report["game_seconds"].get<double>(), 20.0 * 1.4);
    EXPECT_EQ(r.report["waves_started"], 1);
    EXPECT_FALSE(r.report["run_over"].get<bool>());
    EXPECT_EQ(r.report["coins_before"], 50) << "a first-start record";
    EXPECT_EQ(r.report["coins_after"], 50) << "nothing paid before the run ends";
    EXPECT_GE(r.report["enemies_alive_max"].get<int>(), 2) << "the first wave's pair";
    EXPECT_GT(r.report["bullets_alive_max"].get<int>(), 0);
    // Frame times vary from machine to machine, so just their order is checked: median, 99th
    // percentile, maximum.
    EXPECT_LE(r.report["frame_ms_p50"].get<double>(), r.report["frame_ms_p99"].get<double>());
    EXPECT_LE(r.report["frame_ms_p99"].get<double>(), r.report["frame_ms_max"].get<double>());
}

TEST(RunReport, TheSameSeedPlaysTheSameRun) {
    test_support::TempDir dir{"sk-report"};
    // Each run gets its own data directory; sharing one would let the second start from whatever
    // the first had saved.
    const Played first = run(autoplay(5, 45.0), dir, "first");
    const Played again = run(autoplay(5, 45.0), dir, "again");
    ASSERT_EQ(first.program.exit_code, 0) << first.program.err;
    ASSERT_EQ(again.program.exit_code, 0) << again.program.err;
    EXPECT_EQ(played(first.report).dump(1), played(again.report).dump(1));
    // Two runs in which nothing happened would also be equal, so the comparison above needs a kill
    // to mean something.
    EXPECT_GT(first.report["kills"].get<int>(), 0) << "a run with something in it";
    const Played other = run(autoplay(6, 45.0), dir, "other");
    EXPECT_NE(played(first.report).dump(), played(other.report).dump());
}

TEST(RunReport, ARecordedRunReplaysToTheSameReport) {
    test_support::TempDir dir{"sk-report"};
    const std::string record = dir.file("run.jsonl").string();
    std::vector<std::string> args = autoplay(8, 40.0);
    args.insert(args.end(), {"--record", record});
    const Played recorded = run(args, dir, "recorded");
    ASSERT_EQ(recorded.program.exit_code, 0) << recorded.program.err;
    // No seed, scene or length is passed: the replay has to take them from the record.
    const Played replayed = run({"--headless", "--replay", record}, dir, "replayed");
    ASSERT_EQ(replayed.program.exit_code, 0) << replayed.program.err;
    EXPECT_EQ(replayed.report["replay_mismatches"], 0);
    EXPECT_TRUE(replayed.report["replay_complete"].get<bool>());
    EXPECT_EQ(played(replayed.report).dump(1), played(recorded.report).dump(1));
}

TEST(RunReport, ADamagedRecordIsOneLineAndExitCodeOne) {
    test_support::TempDir dir{"sk-report"};
    const std::string record = dir.file("bad.jsonl").string();
    std::ofstream(record) << R"({"format":"sourcekeeper-replay","version":2,"seed":1,"scene":2,)"
                             R"("autoplay":true,"headless":true,"data":"none","game":"0","rules":"0",)"
                             R"("start":{}})"
                          << "\n{\"dt\":0.016}\n{\"a\":{\"Horizontal\":\"left\"}}\n";
    const Played r = run({"--headless", "--replay", record}, dir, "bad");
    ASSERT_TRUE(r.program.exited);
    EXPECT_EQ(r.program.exit_code, 1);
    const auto lines = test_support::lines_of(r.program.err);
    ASSERT_EQ(lines.size(), 1u) << r.program.err;
    EXPECT_EQ(lines[0],
              "sourcekeeper: the record " + record + " does not load: line 3: an axis is not a number");
    // Null means the report file was never made; an empty or broken one would have parsed to a
    // discarded value, which is not null.
    EXPECT_TRUE(r.report.is_null()) << "no report of a run that did not run";
}

TEST(RunReport, ARecordThatCannotBeWrittenStopsTheRunBeforeTheDataDirectoryIsTouched) {
    test_support::TempDir dir{"sk-report"};
    // The two paths fail at different moments: the first cannot be opened, while /dev/full opens
    // and then refuses the write. The second is noticed before the run only if something is
    // written and flushed at the start.
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("no-such-dir/run.jsonl").string(), "No such file or directory"},
        {"/dev/full", "No space left on device"}, // a full disk
    };
    for (const auto& [record, why] : cases) {
        std::vector<std::string> args = autoplay(1, 5.0);
        args.insert(args.end(), {"--record", record});
        const Played r = run(args, dir, "unwritable");
        ASSERT_TRUE(r.program.exited);
        EXPECT_EQ(r.program.exit_code, 1);
        EXPECT_EQ(test_support::lines_of(r.program.err),
                  std::vector<std::string>{"sourcekeeper: cannot write the record " + record + ": " + why});
        // Both cases use the same directory name, which works because neither may create it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("unwritable"))) << "the data directory not even made";
    }
}

TEST(RunReport, ARecordThatFillsTheDiskSaysSoWhenItHappensAndAtTheEnd) {
    test_support::TempDir dir{"sk-report"};
    const std::string record = dir.file("run.jsonl").string();
    std::vector<std::string> args = autoplay(2, 30.0);
    args.insert(args.end(), {"--record", record, "--data-dir", dir.file("data").string(), "--report",
                             dir.file("r.json").string()});
    // The run needs a file size limit, which run() has no way to pass, so the arguments are put
    // together by hand and the program is called directly.
    test_support::ProgramEnv env = kQuiet;
    // About 11 kB of record in 30 s passes it; the save (0.5 kB) and the report (1 kB) do not.
    env.file_size_limit = 4 * 1024;
    const auto r = test_support::run_program(args, env, 300);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // The same words are expected twice: once when the write fails and again as the last line.
    // find gives the first of them, which must stand before the report's line.
    const std::string failed = "the record " + record + " could not be written on";
    const auto at_once = r.err.find(failed);
    const auto report = r.err.find("Run report written to");
    ASSERT_NE(at_once, std::string::npos) << r.err;
    ASSERT_NE(report, std::string::npos) << r.err;
    EXPECT_LT(at_once, report) << "said while the run goes on";
    EXPECT_EQ(test_support::lines_of(r.err).back(), "sourcekeeper: " + failed);
    EXPECT_EQ(r.err.find("Record written to"), std::string::npos);
}

TEST(RunReport, ARecordCutShortByACrashPlaysItsWholeLinesAndSaysItIsNotComplete) {
    test_support::TempDir dir{"sk-report"};
    const std::string record = dir.file("run.jsonl").string();
    std::vector<std::string> args = autoplay(4, 10.0);
    args.insert(args.end(), {"--record", record});
    const Played recorded = run(args, dir, "recorded");
    ASSERT_EQ(recorded.program.exit_code, 0) << recorded.program.err;
    // Cut in the middle of the last frame's line: its end line and half a frame gone.
    std::string text;
    {
        std::ifstream in(record, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The end line goes, and the last frame with something in it is cut in half: the frames
    // after it ("{}") go with it.
    auto end = text.rfind('\n', text.size() - 2);
    // `end` is the newline closing the last line before the end line, and `start` the newline
    // before that, so the line's text lies between the two.
    auto start = text.rfind('\n', end - 1);
    // An empty frame "{}" is two characters, which makes end - start 3. Such lines are stepped
    // over backwards until one has enough text to be cut in half.
    while (end - start <= 3) {
        end = start;
        start = text.rfind('\n', end - 1);
    }
    const auto frames_left =
        std::count(text.begin(), text.begin() + static_cast<long>(start), '\n'); // header too
    // Keeps everything through the newline at `start` and half of the line after it: with end -
    // start at 21, a line of 20 characters keeps its first 10.
    text.resize(start + 1 + (end - start) / 2);
    std::ofstream(record, std::ios::binary | std::ios::trunc) << text;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;

    const Played replayed = run({"--headless", "--replay", record}, dir, "replayed");
    ASSERT_EQ(replayed.program.exit_code, 0) << replayed.program.err;
    EXPECT_NE(replayed.program.err.find("ends inside line " + std::to_string(lines) + ", which is dropped"),
              std::string::npos)
        << replayed.program.err;
    EXPECT_FALSE(replayed.report["replay_complete"].get<bool>());
    EXPECT_EQ(replayed.report["frames"].get<long long>(), frames_left);
    EXPECT_LT(frames_left, recorded.report["frames"].get<long long>());
    // A dropped tail makes the record incomplete but is no mismatch: the frames that are left must
    // still replay exactly.
    EXPECT_EQ(replayed.report["replay_mismatches"], 0);
}

// The report's balance after the run is what the save file holds: read with no side effect, and
// when it cannot be read, no balance at all (never the game's own idea of it).
TEST(RunReport, CoinsAfterAreReadFromDiskWithoutTouchingIt) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(const std::filesystem::path& save); // nullptr: the record as saved
        bool known;
    };
    const Case cases[] = {
        {"the record as saved", nullptr, true},
        {"damaged",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::trunc) << "not a record"; }, false},
        {"a directory",
         [](const std::filesystem::path& p) {
             // A directory cannot be created over an existing file, so the file goes first.
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         false},
        {"gone", [](const std::filesystem::path& p) { std::filesystem::remove(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir{"sk-report"};
        Options opt;
        opt.scene = 2;
        opt.headless = true;
        // The runtime is started inside the test instead of in a child process, because the test
        // has to change the game's state in memory before the report is made.
        const auto runtime = start_runtime(opt, dir.path());
        RunWatch watch(*runtime);
        for (int i = 0; i < 30; ++i) {
            runtime->frame(1.0 / 60.0);
            watch.after_frame(0.5);
        }
        const std::filesystem::path save = dir.file("Data.binary");
        ASSERT_TRUE(std::filesystem::is_regular_file(save)) << "a first-start record";
        // With a good backup at hand, a reader that repairs a bad save would have something to
        // restore, and the listing would show it.
        std::filesystem::copy_file(save, dir.file("Data.binary.bak")); // a good backup beside it
        // Memory now says 999 and the disk 50, so a report that took the balance from the game
        // would give itself away.
        runtime->scene()->find_object_of_type<game::HighScore>()->CurrentCoins = 999.f; // never saved
        if (c.spoil)
            c.spoil(save);
        // Taken after the save is spoiled, so any difference from here on comes from making the
        // report.
        const auto before = listing(dir.path());
        const json report = watch.report(1, 0.0, dir.path());
        EXPECT_EQ(listing(dir.path()), before) << "nothing renamed, restored or written";
        if (c.known) {
            EXPECT_EQ(report["coins_after"], 50) << "what the disk holds";
            EXPECT_FALSE(report.contains("coins_after_error"));
        } else {
            EXPECT_TRUE(report["coins_after"].is_null()) << report["coins_after"];
            ASSERT_TRUE(report["coins_after_error"].is_string());
            // rfind with position 0 can match only at the very start, so this asks whether the
            // error begins with the save's path and a colon.
            EXPECT_EQ(report["coins_after_error"].get<std::string>().rfind(save.string() + ": ", 0), 0u)
                << report["coins_after_error"];
        }
    }
}

// Runs no person plays keep off the player's record: a fresh directory of their own, removed at
// the end; a replay starts from the files its record carries.
struct PlayersMachine {
    test_support::TempDir root{"sk-home"};
    test_support::ProgramEnv env = kQuiet;
    PlayersMachine() {
        // Only the temporary directory is made beforehand. The home and data paths are merely
        // named, so if players_dir() exists afterwards, the program made it.
        std::filesystem::create_directories(root.file("tmp"));
        env.set.emplace_back("HOME", root.file("home").string());
        env.set.emplace_back("XDG_DATA_HOME", root.file("xdg").string());
        env.set.emplace_back("TMPDIR", root.file("tmp").string());
    }
    std::filesystem::path players_dir() const { return root.file("xdg") / "Sourcekeeper" / "Sourcekeeper"; }
    bool tmp_empty() const { return std::filesystem::is_empty(root.file("tmp")); }
};

TEST(RunsNoPersonPlays, UseADataDirectoryOfTheirOwn) {
    test_support::TempDir files{"sk-report"};
    const std::string record = files.file("run.jsonl").string();
    // This recording is preparation and gets its own --data-dir from run(). The cases below name
    // none, since where the program goes by itself is what they test.
    const Played made = run(
        {"--headless", "--scene", "2", "--autoplay", "--seconds", "3", "--record", record}, files, "made");
    ASSERT_EQ(made.program.exit_code, 0) << made.program.err;
    const std::string report = files.file("r.json").string();
    const std::vector<std::string> cases[] = {
        {"--headless", "--seconds", "1"},
        {"--headless", "--scene", "2", "--autoplay", "--seconds", "3", "--report", report},
        {"--headless", "--replay", record, "--report", report},
        {"--balance", "--runs", "1", "--seconds", "2"},
    };
    for (const auto& args : cases) {
        // The second argument is different in each case, so it is enough to tell them apart in a
        // failure.
        SCOPED_TRACE(args[1]);
        // A new machine for each case, so that what one run leaves behind is not blamed on the
        // next.
        PlayersMachine machine;
        const auto r = test_support::run_program(args, machine.env, 300);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(std::filesystem::exists(machine.players_dir())) << "the player's directory untouched";
        EXPECT_TRUE(machine.tmp_empty()) << "its own directory removed at the end";
    }
}

TEST(RunsNoPersonPlays, AReplayStartsFromTheRecordItsRunStartedFrom) {
    test_support::TempDir dir{"sk-report"};
    const std::filesystem::path data = dir.file("rich");
    std::filesystem::create_directories(data);
    game::DataClass rich;
    // A balance unlike the first-start 50, so a replay begun from a fresh record would differ in
    // coins_before.
    rich.CoinCount = 220.f;
    ASSERT_TRUE(game::SaveSystem::Write(data, rich));
    const std::string record = dir.file("run.jsonl").string();
    std::vector<std::string> args = autoplay(9, 40.0);
    args.insert(args.end(), {"--record", record, "--data-dir", data.string(), "--report",
                             dir.file("recorded.json").string()});
    ASSERT_EQ(test_support::run_program(args, kQuiet, 300).exit_code, 0);
    json recorded;
    std::ifstream(dir.file("recorded.json")) >> recorded;
    ASSERT_EQ(recorded["coins_before"], 220);

    // This machine holds no progress record at all, so the 220 coins can reach the replay only
    // through the record file.
    PlayersMachine machine;
    const std::string report = dir.file("replayed.json").string();
    const auto r =
        test_support::run_program({"--headless", "--replay", record, "--report", report}, machine.env, 300);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Checks that the program printed no warning with these words about the start it used.
    EXPECT_EQ(r.err.find("not the one the record"), std::string::npos) << r.err;
    json replayed;
    std::ifstream(report) >> replayed;
    EXPECT_EQ(replayed["replay_mismatches"], 0);
    EXPECT_EQ(played(replayed).dump(1), played(recorded).dump(1));
    EXPECT_FALSE(std::filesystem::exists(machine.players_dir()));
    EXPECT_TRUE(machine.tmp_empty());
}

TEST(RunsNoPersonPlays, ARecordWithoutItsStartFilesIsRefusedNotPlayedFromAnotherStart) {
    // Every record carries the files it started from; one without them would replay from whatever
    // start it found, into another run.
    test_support::TempDir dir{"sk-report"};
    const std::string record = dir.file("run.jsonl").string();
    std::vector<std::string> args = autoplay(3, 20.0);
    args.insert(args.end(), {"--record", record});
    const Played recorded = run(args, dir, "recorded");
    ASSERT_EQ(recorded.program.exit_code, 0) << recorded.program.err;
    std::string text;
    {
        std::ifstream in(record, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The header is the first line, taken without its newline. The text written back after it
    // begins with that newline, so the frames stay byte for byte as they were.
    const auto header_end = text.find('\n');
    json header = json::parse(text.substr(0, header_end));
    ASSERT_TRUE(header.contains("start"));
    // The recorded run began in a directory that had no save in it.
    EXPECT_EQ(header["data"], "none");
    header.erase("start");
    std::ofstream(record, std::ios::binary | std::ios::trunc) << header.dump() << text.substr(header_end);

    PlayersMachine machine;
    const auto r = test_support::run_program({"--headless", "--replay", record}, machine.env, 300);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(test_support::lines_of(r.err),
              std::vector<std::string>{"sourcekeeper: the record " + record +
                                       " does not load: line 1: \"start\" is missing"});
    EXPECT_FALSE(std::filesystem::exists(machine.players_dir()));
}

// Sound and music off (as the menu's switches turn them off) change nothing of the run: what is
// heard, or whether a sound is asked for at all, draws nothing from the run's generator.
TEST(RunReport, TheSoundAndMusicSwitchesLeaveTheRunAsItIs) {
    test_support::TempDir dir{"sk-report"};
    {
        // The block ends the runtime before the program is started on the same directory. "quiet"
        // must match the name given to run() below, since that is how the second run comes to
        // start with the switches off.
        Options shop;
        shop.scene = 1;
        std::filesystem::create_directories(dir.file("quiet"));
        const std::unique_ptr<Runtime> runtime = start_runtime(shop, dir.file("quiet"));
        auto* record = runtime->scene()->find_object_of_type<game::HighScore>(true);
        ASSERT_NE(record, nullptr);
        record->ModifySound("Sound");
        record->ModifySound("Music");
        // ModifySound is handed just the name of a switch, so the state it ends in is checked
        // before the comparison relies on it.
        ASSERT_FALSE(record->Sound);
        ASSERT_FALSE(record->Music);
    }
    // "heard" is a directory nobody has prepared, so this run starts from a first-start record.
    const Played on = run(autoplay(2, 300.0), dir, "heard");
    const Played off = run(autoplay(2, 300.0), dir, "quiet");
    ASSERT_EQ(on.program.exit_code, 0) << on.program.err;
    ASSERT_EQ(off.program.exit_code, 0) << off.program.err;
    EXPECT_EQ(played(off.report).dump(1), played(on.report).dump(1));
    EXPECT_GE(on.report["waves_started"].get<int>(), 3) << "a run with blasts and deaths in it";
}

// The soak: ten minutes of frame time (the bot's run ends sooner, a second after it is over).
TEST(Soak, TenMinutesOfAutoplayKeepTheReportTogether) {
    // The run may take 600 s of frame time but has run()'s 300 s of real time, so played to the
    // full its 36000 frames would need 120 a second or better.
    test_support::TempDir dir{"sk-soak"};
    const Played r = run(autoplay(1, 600.0), dir, "soak");
    ASSERT_TRUE(r.program.exited);
    ASSERT_EQ(r.program.exit_code, 0) << r.program.err;
    const json& j = r.report;
    ASSERT_TRUE(j.is_object());
    // A value that went NaN is written as null.
    for (const char* key :
         {"source_health", "player_health", "game_seconds", "score", "kills", "coins_before", "coins_after",
          "frames", "waves_started", "enemies_alive_max", "bullets_alive_max"}) {
        ASSERT_TRUE(j[key].is_number()) << key << " is " << j[key].dump();
        EXPECT_TRUE(std::isfinite(j[key].get<double>())) << key;
    }
    // 600 s at 60 frames a second is 36000. It is an upper bound because the program stops soon
    // after the bot's run is over.
    EXPECT_LE(j["frames"].get<long long>(), 36000);
    // The score stands still once the run is paid out while enemies can still die, so kills may
    // pass it. In a run still going the two must be equal.
    if (j["run_over"].get<bool>())
        EXPECT_GE(j["kills"].get<double>(), j["score"].get<double>())
            << "kills after the payout score nothing";
    else
        EXPECT_EQ(j["score"].get<double>(), j["kills"].get<double>()) << "one point a kill";
    EXPECT_GE(j["waves_started"].get<int>(), 1);
    // The payout is one and a half coins a point, rounded down: a score of 7 gives 10.5, so 10
    // coins. If an advert was started the exact sum is not checked, just that no coins were lost.
    const double paid = j["coins_after"].get<double>() - j["coins_before"].get<double>();
    if (j["run_over"].get<bool>() && j["adverts_started"].get<int>() == 0)
        EXPECT_EQ(paid, std::floor(1.5 * j["score"].get<double>()));
    else
        EXPECT_GE(paid, 0.0);
    if (j["run_over"].get<bool>()) {
        // The two limits differ: the Source is gone at exactly 0, the player only below it.
        EXPECT_TRUE(j["source_health"].get<double>() <= 0.0 || j["player_health"].get<double>() < 0.0)
            << "a run ends with the Source or the player gone";
    }
}

// The command line of these runs.
TEST(DrivenCommandLine, TakesTheBotTheReportAndRecords) {
    const CommandLine cl =
        parse_command_line({"--headless", "--scene", "2", "--autoplay", "--seed", "4", "--seconds", "600",
                            "--report", "r.json", "--record", "run.jsonl", "--screenshot", "s.png"});
    // An assertion that stops the test, since the lines after it dereference the options.
    ASSERT_TRUE(cl.options) << cl.err;
    EXPECT_TRUE(cl.options->autoplay);
    EXPECT_EQ(cl.options->report, "r.json");
    EXPECT_EQ(cl.options->record, "run.jsonl");
    const CommandLine replay =
        parse_command_line({"--headless", "--replay", "run.jsonl", "--report", "r.json"});
    ASSERT_TRUE(replay.options) << replay.err << "a replay runs as long as its record";
    EXPECT_EQ(replay.options->replay, "run.jsonl");
    // --headless otherwise demands --seconds; with --replay it is accepted without, and the option
    // stays empty instead of getting a default.
    EXPECT_FALSE(replay.options->seconds);
    EXPECT_TRUE(parse_command_line({"--replay", "run.jsonl"}).options) << "in the window";
    EXPECT_TRUE(parse_command_line({"--autoplay", "--record", "run.jsonl"}).options);
}

TEST(DrivenCommandLine, RefusesWhatCannotGoTogether) {
    // Each case pairs the arguments with the message expected after the program's name. The replay
    // conflicts are tried with each offending option in turn, so dropping one half of a check
    // would show.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--report", "r.json"}, "--report works with --headless"},
        {{"--headless", "--seconds", "5", "--replay", "a", "--autoplay"},
         "--replay plays a record: not with --autoplay or --record"},
        {{"--replay", "a", "--record", "b"}, "--replay plays a record: not with --autoplay or --record"},
        {{"--headless", "--replay", "a", "--seed", "3"},
         "--replay takes the seed and scene of its record: not --seed or --scene"},
        {{"--headless", "--replay", "a", "--scene", "2"},
         "--replay takes the seed and scene of its record: not --seed or --scene"},
        {{"--headless", "--autoplay"}, "--headless needs --seconds T, the frame time to run"},
    };
    for (const auto& [args, message] : cases) {
        const CommandLine cl = parse_command_line(args);
        EXPECT_FALSE(cl.options) << message;
        EXPECT_EQ(cl.exit_code, kUsageError);
        // Only the first line is compared, so more text may follow it. at() throws on an empty
        // list, which fails the test instead of reading past the end.
        EXPECT_EQ(test_support::lines_of(cl.err).at(0), "sourcekeeper: " + message);
    }
}

} // namespace
} // namespace sk::app
