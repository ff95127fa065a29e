/*
 * Plays sessions whose frames are driven by code: headless runs, the built-in player, recordings
 * and replays, and the verification of records. drive reads the data directory's starting record,
 * starts the runtime, installs the input services in the order in which they must run, then plays
 * headless or in a window and closes the recorder. RecordCheck sets up a similar headless replay
 * in a scratch directory, but plays it in steps that the caller sizes. At its end it compares the
 * result with the one the record claims. verify_record puts a JSON report and an exit status
 * around that check.
 */
#include "app/driven_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/challenge_file.h"
#include "app/frontend.h"
#include "app/record_codec.h"
#include "app/recorder.h"
#include "app/replayer.h"
#include "app/report.h"
#include "app/run_seed.h"
#include "app/scratch_dir.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/data_dir.h"
#include "engine/ui/ui_pass.h"
#include "game/bot/autoplay.h"
#include "game/input/bindings.h"

namespace sk::app {

using nlohmann::json;

namespace {

// Fixed frame length, so the game time of a headless run does not depend on how fast the machine
// is.
constexpr double kHeadlessFrame = 1.0 / 60.0;

// The names come in the order of the bindings table, and the recorder is given them in that order,
// as it is with the buttons.
std::vector<std::string> axis_names() {
    std::vector<std::string> names;
    for (const auto& a : game::input::bindings().axes)
        names.push_back(a.axis);
    return names;
}

std::vector<std::string> button_names() {
    std::vector<std::string> names;
    for (const auto& b : game::input::bindings().buttons)
        names.push_back(b.button);
    return names;
}

// Tells whether a replay needs the input devices and the menus' widgets even without a window. One
// frame with events or window data is enough.
bool has_events(const Recording& rec) {
    return std::any_of(rec.frames.begin(), rec.frames.end(),
                       [](const InputFrame& f) { return !f.events.empty() || f.window; });
}

// Uses the steady clock, which a change of the system's time does not move.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The replayer, the replay and the recorder may each be null. The loop ends at whichever comes
// first: the frame count, a quit request, the end of the record, or a second after the built-in
// player's run. The result is the exit status, 1 when the screenshot or the report could not be
// written.
int run_headless(Runtime& runtime, const Options& opt, const std::filesystem::path& dir,
                 InputReplayer* replayer, const Recording* replay, InputRecorder* recorder) {
    RunWatch watch(runtime);
    const auto wall_start = std::chrono::steady_clock::now();
    // Rounds to the nearest frame, as the division can fall just below a whole number: 2.5 seconds
    // give 150 frames. Without --seconds the count has no practical limit and another condition
    // has to end the loop.
    long long frames =
        opt.seconds ? std::llround(*opt.seconds / kHeadlessFrame) : std::numeric_limits<long long>::max();
    long long end_at = -1; // an autoplay run ends a second after it is over
    for (long long i = 0; i < frames && !runtime.quit_requested(); ++i) {
        double dt = kHeadlessFrame;
        if (replayer) {
            // Asked before a frame is taken, so a record without frames plays none.
            if (replayer->done())
                break;
            // A replay uses the recorded length of the frame in place of 1/60 s, and its events
            // are sent before the game's frame that reacts to them.
            dt = replayer->next_frame_seconds();
            replayer->dispatch_events();
        }
        if (recorder)
            recorder->set_frame_seconds(dt);
        const auto t0 = std::chrono::steady_clock::now();
        runtime.frame(dt);
        watch.after_frame(seconds_since(t0) * 1000.0);
        if (opt.autoplay) {
            // Set once, on the first frame after which the run is over. If that is i = 99, end_at
            // is 100 + 60 = 160 and the loop stops after i = 159, which is 60 more frames.
            if (end_at < 0 && watch.run_over())
                end_at = i + 1 + std::llround(1.0 / kHeadlessFrame);
            if (end_at >= 0 && i + 1 >= end_at)
                break;
        }
    }
    // Taken before the screenshot and the report, so that writing them does not count as time
    // played.
    const double wall = seconds_since(wall_start);
    int code = 0;
    // A failed screenshot sets the status but does not stop the report from being written.
    if (!opt.screenshot.empty() && !write_screenshot(runtime, opt))
        code = 1;
    if (!opt.report.empty()) {
        json report = watch.report(opt.seed, wall, dir);
        report["autoplay"] = opt.autoplay || (replay && replay->header.autoplay); // the bot drove
        report["replay"] = replayer != nullptr;
        if (replayer && replay) {
            report["replay_mismatches"] = replayer->mismatches();
            // Every frame played, of a record that ends as a record ends: not one cut short.
            report["replay_complete"] = replayer->done() && replay->complete;
        }
        if (!write_report(opt.report, report))
            code = 1;
        else
            log::info("Run report written to " + opt.report);
    }
    return code;
}

int drive(const Options& given, const std::filesystem::path& dir, const Recording* replay) {
    // A copy, because a replay sets options from its record's header. The code below must use opt,
    // not given, or it would miss the record's seed.
    Options opt = given;
    // Before the scene's record writes a first one.
    const RecordStart start = read_record_start(dir);
    for (const std::string& problem : start.problems)
        log::warning(problem + "; the record of this session starts without it");
    if (replay) {
        replay_options(replay->header, opt);
        // A different starting record is a warning and not an error: the replay still plays, and
        // any difference shows in its result.
        if (replay->header.data_digest != start.digest)
            log::warning("The data directory's record is not the one the record " + opt.replay +
                         " started from; the replay may go otherwise");
        // A torn line also means a missing end line, so the more exact warning is tested first and
        // just one of the two is logged.
        if (replay->torn_line != 0)
            log::warning("The record " + opt.replay + " ends inside line " +
                         std::to_string(replay->torn_line) +
                         ", which is dropped; it plays as far as it goes");
        else if (!replay->complete)
            log::warning("The record " + opt.replay +
                         " ends without its end line; it plays as far as it goes");
    }

    const std::unique_ptr<Runtime> owned = start_runtime(opt, dir);
    Runtime& runtime = *owned;
    // Whatever writes InputState before whatever reads it back: the devices, then the bot or the
    // replayer, then the recorder.
    const bool events = !opt.headless || (replay && has_events(*replay));
    if (events)
        install_input_devices(runtime, game::input::bindings());
    InputReplayer* replayer = replay ? &runtime.emplace_service<InputReplayer>(runtime, *replay) : nullptr;
    // The bot's seed is derived from the run's seed, so the one number on the command line settles
    // both.
    if (opt.autoplay)
        runtime.emplace_service<game::bot::Autoplay>(runtime, game::bot::bot_seed(opt.seed));
    InputRecorder* recorder = nullptr;
    if (!opt.record.empty()) {
        RecordHeader header;
        header.seed = opt.seed;
        header.scene = opt.scene;
        header.autoplay = opt.autoplay;
        header.headless = opt.headless;
        // These are the files as read before the runtime started, so a replay can begin from what
        // this session began from and not from what it saved later.
        header.start_files = start.files;
        recorder = &runtime.emplace_service<InputRecorder>(runtime, opt.record, header, axis_names(),
                                                           button_names());
        // A recorder that could not start ends the session before its first frame, so a long run
        // is not played without being recorded.
        if (!recorder->ok()) {
            std::fprintf(stderr, "sourcekeeper: %s\n", recorder->error().c_str());
            return 1;
        }
    }
    if (opt.headless && replayer && events)
        ui::install_ui(runtime); // the menus' widgets take the recorded events

    int code = 0;
    if (opt.headless)
        code = run_headless(runtime, opt, dir, replayer, replay, recorder);
    else
        code = run_windowed(runtime, opt, replayer);
    if (recorder) {
        // finish comes before the second ok(), which then covers errors while writing as well as
        // at the end. It also has to run while the runtime, which owns the recorder, still exists.
        recorder->finish();
        if (!recorder->ok()) {
            std::fprintf(stderr, "sourcekeeper: %s\n", recorder->error().c_str());
            // Keeps the status of an earlier failure, such as a screenshot that could not be
            // written.
            code = code == 0 ? 1 : code;
        } else {
            log::info("Record written to " + opt.record + " (" + std::to_string(recorder->frames()) +
                      " frames)");
        }
    }
    return code;
}

std::string result_text(const RunResult& r) {
    char text[160];
    // Seventeen digits are enough to tell any two doubles apart, so two times that differ also
    // print differently. The trace is appended outside the buffer, so its length cannot cut the
    // text short.
    std::snprintf(text, sizeof text, "score %.9g, %lld waves, %lld kills, %.17g s", r.score, r.waves, r.kills,
                  r.time);
    return text + std::string(", trace ") + r.trace;
}

int refuse(const std::string& why) {
    std::fprintf(stderr, "sourcekeeper: %s\n", why.c_str());
    return 1;
}

} // namespace

int run_driven_session(const Options& given, const std::filesystem::path& dir, const Recording* replay) {
    return drive(given, dir, replay);
}

// What one replay needs, held together so that it can be dropped at once. Members are destroyed
// from the last to the first, so the watch goes before the runtime it observes, and the scratch
// directory goes last.
struct RecordCheck::Replay {
    explicit Replay(const std::string& prefix) : scratch(prefix) {}
    ScratchDir scratch; // outlives the runtime
    std::filesystem::path dir;
    Options opt;
    std::unique_ptr<Runtime> runtime;
    InputReplayer* replayer = nullptr;
    std::unique_ptr<RunWatch> watch;
    std::chrono::steady_clock::time_point wall_start;
};

// As a headless session replaying the record (drive and run_headless) sets it up and plays it.
RecordCheck::RecordCheck(const Recording& rec, const std::string& path) : record_(rec), name_(path) {
    // Begins as finished: each early return below then leaves a check that step() does not play,
    // with the reason in v_.why. It is turned to false when everything has been set up.
    done_ = true;
    std::string why;
    if (const std::string other = other_rules(record_.header, path); !other.empty()) {
        v_.why = other;
        return;
    }
    // Without its end line there is no claimed result to compare with, so nothing is replayed.
    if (!record_.complete) {
        v_.why = "the record " + path + " ends before its end line: it claims no result to verify";
        return;
    }
    auto replay = std::make_unique<Replay>("sk-verify");
    const std::optional<std::filesystem::path> dir =
        replay->scratch.path().empty() ? std::nullopt : platform::prepare_data_dir(replay->scratch.path());
    if (!dir) {
        v_.why = "no usable data directory";
        return;
    }
    // Puts the record's own start files into the new directory. This has to come before
    // read_record_start and start_runtime, which both use them.
    if (!write_record_start(record_.header, *dir, why)) {
        v_.why = "cannot start the replay's data directory: " + why;
        return;
    }
    replay->dir = *dir;
    Options& opt = replay->opt;
    opt.headless = true;
    opt.replay = path;
    replay_options(record_.header, opt);
    const RecordStart start = read_record_start(*dir);
    for (const std::string& problem : start.problems)
        log::warning(problem + "; the record of this session starts without it");
    // Not a refusal: if the different start matters, the comparison in finish shows it.
    if (record_.header.data_digest != start.digest)
        log::warning("The data directory's record is not the one the record " + opt.replay +
                     " started from; the replay may go otherwise");
    replay->runtime = start_runtime(opt, *dir);
    Runtime& runtime = *replay->runtime;
    const bool events = has_events(record_);
    if (events)
        install_input_devices(runtime, game::input::bindings());
    replay->replayer = &runtime.emplace_service<InputReplayer>(runtime, record_);
    if (events)
        ui::install_ui(runtime); // the menus' widgets take the recorded events
    // Made after the services are in place and before the first frame, so it sees the replay from
    // its beginning.
    replay->watch = std::make_unique<RunWatch>(runtime);
    replay->wall_start = std::chrono::steady_clock::now();
    // Handed over last, so replay_ is null whenever the setup was given up.
    replay_ = std::move(replay);
    done_ = false;
}

RecordCheck::~RecordCheck() {
    if (replay_)
        replay_->watch.reset(); // before its runtime
}

std::uint64_t RecordCheck::frames() const {
    // Counts live while the replay exists. finish() drops the replay, so afterwards the number
    // comes from the stored result.
    return replay_ && replay_->watch ? replay_->watch->frames() : v_.frames;
}

bool RecordCheck::step(std::uint64_t most) {
    // Plays at most `most` frames, so a caller can spread a long replay over many calls. A record
    // of 250 frames stepped by 100 plays 100, 100 and 50, and the third call returns true. done_
    // is tested first because replay_ is null once the check is over.
    for (std::uint64_t i = 0; !done_ && i < most; ++i) {
        Runtime& runtime = *replay_->runtime;
        InputReplayer& replayer = *replay_->replayer;
        if (runtime.quit_requested() || replayer.done())
            break;
        const double dt = replayer.next_frame_seconds();
        replayer.dispatch_events();
        const auto t0 = std::chrono::steady_clock::now();
        runtime.frame(dt);
        replay_->watch->after_frame(seconds_since(t0) * 1000.0);
    }
    // Asked again after the loop, so that a replay whose last frame used up the allowance can
    // finish in this call.
    if (!done_ && (replay_->runtime->quit_requested() || replay_->replayer->done()))
        finish();
    return done_;
}

void RecordCheck::finish() {
    done_ = true;
    // A reference into replay_, so everything needed from it has to be read before the reset at
    // the end.
    const RunWatch& watch = *replay_->watch;
    const json replayed = watch.report(replay_->opt.seed, seconds_since(replay_->wall_start), replay_->dir);
    v_.replayed = true;
    v_.got.score = replayed["score"].get<double>();
    v_.got.waves = replayed["waves_started"].get<long long>();
    v_.got.kills = replayed["kills"].get<long long>();
    v_.got.time = replayed["game_seconds"].get<double>();
    v_.got.trace = trace_text(watch.trace());
    v_.frames = replayed["frames"].get<std::uint64_t>();
    // A record of the reseeding rule claims where its runs began too.
    const RunStarts* starts = replay_->runtime->find_service<RunStarts>();
    // Records of a version below kRecordVersion are not held to the starts of their runs. For the
    // others a missing RunStarts service counts as a mismatch.
    const bool same_runs =
        record_.header.version < kRecordVersion || (starts && starts->frames == record_.runs);
    // The comparison is exact, with no tolerance for score or time. A replay that quits early also
    // fails, as the replayer is then not done and the frame counts differ, even if the score
    // happens to agree.
    v_.matched = v_.got == record_.claimed && same_runs && v_.frames == record_.frames.size() &&
                 replay_->replayer->mismatches() == 0 && replay_->replayer->done() && record_.complete;
    // Ends the runtime and removes the need for its directory; v_ and done_ stay for the caller.
    replay_.reset();
}

Verified verify_recording(const Recording& rec, const std::string& path) {
    RecordCheck check(rec, path);
    // One call with the largest count plays to the end; a refused record returns true at once,
    // without playing.
    while (!check.step(std::numeric_limits<std::uint64_t>::max())) {
    }
    return check.result();
}

int verify_record(const std::string& path) {
    // Standard output is the report's; standard error says only why a record is refused (the
    // replayed game's own lines, a first start's "Save File Not Found" among them, are not).
    log::silence_console();
    std::string why;
    const std::optional<Recording> rec = read_record_or_challenge(path, why); // a challenge holds one
    if (!rec)
        return refuse(why);
    const Verified v = verify_recording(*rec, path);
    // A record that was refused has no replayed result, so no JSON is printed, just the reason.
    if (!v.replayed)
        return refuse(v.why);
    const RunResult& got = v.got;
    const RunResult& c = rec->claimed;
    // Printed for a mismatch too, with the replayed and the claimed values side by side. The
    // claimed frame count is the number of frames the record holds.
    const json report = {
        {"file", path},
        {"game", rec->header.game_version},
        {"rules", rec->header.rules},
        {"seed", rec->header.seed},
        {"score", got.score},
        {"waves", got.waves},
        {"kills", got.kills},
        {"time", got.time},
        {"trace", got.trace},
        {"frames", v.frames},
        {"claimed",
         {{"score", c.score},
          {"waves", c.waves},
          {"kills", c.kills},
          {"time", c.time},
          {"trace", c.trace},
          {"frames", rec->frames.size()}}},
        {"matched", v.matched},
    };
    std::fputs((report.dump(2) + "\n").c_str(), stdout);
    // Flushed before a possible refusal goes to standard error, so the report comes first when
    // both streams end in the same place.
    std::fflush(stdout);
    if (!v.matched)
        return refuse("the record " + path + " does not verify: its replay comes to " + result_text(got) +
                      " in " + std::to_string(v.frames) + " frames; it claims " + result_text(c) + " in " +
                      std::to_string(rec->frames.size()) + " frames");
    return 0;
}

} // namespace sk::app
