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

constexpr double kHeadlessFrame = 1.0 / 60.0;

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

bool has_events(const Recording& rec) {
    return std::any_of(rec.frames.begin(), rec.frames.end(),
                       [](const InputFrame& f) { return !f.events.empty() || f.window; });
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run_headless(Runtime& runtime, const Options& opt, const std::filesystem::path& dir,
                 InputReplayer* replayer, const Recording* replay, InputRecorder* recorder, json* verified) {
    RunWatch watch(runtime);
    const auto wall_start = std::chrono::steady_clock::now();
    long long frames =
        opt.seconds ? std::llround(*opt.seconds / kHeadlessFrame) : std::numeric_limits<long long>::max();
    long long end_at = -1; // an autoplay run ends a second after it is over
    for (long long i = 0; i < frames && !runtime.quit_requested(); ++i) {
        double dt = kHeadlessFrame;
        if (replayer) {
            if (replayer->done())
                break;
            dt = replayer->next_frame_seconds();
            replayer->dispatch_events();
        }
        if (recorder)
            recorder->set_frame_seconds(dt);
        const auto t0 = std::chrono::steady_clock::now();
        runtime.frame(dt);
        watch.after_frame(seconds_since(t0) * 1000.0);
        if (opt.autoplay) {
            if (end_at < 0 && watch.run_over())
                end_at = i + 1 + std::llround(1.0 / kHeadlessFrame);
            if (end_at >= 0 && i + 1 >= end_at)
                break;
        }
    }
    const double wall = seconds_since(wall_start);
    int code = 0;
    if (!opt.screenshot.empty() && !write_screenshot(runtime, opt))
        code = 1;
    if (verified) {
        *verified = watch.report(opt.seed, wall, dir);
        (*verified)["trace"] = trace_text(watch.trace());
        (*verified)["replay_mismatches"] = replayer ? replayer->mismatches() : 0;
        (*verified)["replay_complete"] = replayer && replay && replayer->done() && replay->complete;
    }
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

int drive(const Options& given, const std::filesystem::path& dir, const Recording* replay, json* verified) {
    Options opt = given;
    // Before the scene's record writes a first one.
    const RecordStart start = read_record_start(dir);
    for (const std::string& problem : start.problems)
        log::warning(problem + "; the record of this session starts without it");
    if (replay) {
        opt.seed = replay->header.seed;
        opt.scene = replay->header.scene;
        if (replay->header.data_digest != start.digest)
            log::warning("The data directory's record is not the one the record " + opt.replay +
                         " started from; the replay may go otherwise");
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
    if (opt.autoplay)
        runtime.emplace_service<game::bot::Autoplay>(runtime, game::bot::bot_seed(opt.seed));
    InputRecorder* recorder = nullptr;
    if (!opt.record.empty()) {
        RecordHeader header;
        header.seed = opt.seed;
        header.scene = opt.scene;
        header.autoplay = opt.autoplay;
        header.headless = opt.headless;
        header.start_files = start.files;
        recorder = &runtime.emplace_service<InputRecorder>(runtime, opt.record, header, axis_names(),
                                                           button_names());
        if (!recorder->ok()) {
            std::fprintf(stderr, "sourcekeeper: %s\n", recorder->error().c_str());
            return 1;
        }
    }
    if (opt.headless && replayer && events)
        ui::install_ui(runtime); // the menus' widgets take the recorded events

    int code = 0;
    if (opt.headless)
        code = run_headless(runtime, opt, dir, replayer, replay, recorder, verified);
    else
        code = run_windowed(runtime, opt, replayer);
    if (recorder) {
        recorder->finish();
        if (!recorder->ok()) {
            std::fprintf(stderr, "sourcekeeper: %s\n", recorder->error().c_str());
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
    return drive(given, dir, replay, nullptr);
}

Verified verify_recording(const Recording& rec, const std::string& path) {
    Verified v;
    std::string why;
    if (const std::string other = other_rules(rec.header, path); !other.empty()) {
        v.why = other;
        return v;
    }
    if (!rec.complete) {
        v.why = "the record " + path + " ends before its end line: it claims no result to verify";
        return v;
    }
    const ScratchDir scratch("sk-verify");
    const std::optional<std::filesystem::path> dir =
        scratch.path().empty() ? std::nullopt : platform::prepare_data_dir(scratch.path());
    if (!dir) {
        v.why = "no usable data directory";
        return v;
    }
    if (!write_record_start(rec.header, *dir, why)) {
        v.why = "cannot start the replay's data directory: " + why;
        return v;
    }
    Options opt;
    opt.headless = true;
    opt.replay = path;
    json replayed;
    if (drive(opt, *dir, &rec, &replayed) != 0 || replayed.is_null()) {
        v.why = "the record " + path + " could not be replayed";
        return v;
    }
    v.replayed = true;
    v.got.score = replayed["score"].get<double>();
    v.got.waves = replayed["waves_started"].get<long long>();
    v.got.kills = replayed["kills"].get<long long>();
    v.got.time = replayed["game_seconds"].get<double>();
    v.got.trace = replayed["trace"].get<std::string>();
    v.frames = replayed["frames"].get<std::uint64_t>();
    v.matched = v.got == rec.claimed && v.frames == rec.frames.size() &&
                replayed["replay_mismatches"].get<std::size_t>() == 0 &&
                replayed["replay_complete"].get<bool>();
    return v;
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
    if (!v.replayed)
        return refuse(v.why);
    const RunResult& got = v.got;
    const RunResult& c = rec->claimed;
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
    std::fflush(stdout);
    if (!v.matched)
        return refuse("the record " + path + " does not verify: its replay comes to " + result_text(got) +
                      " in " + std::to_string(v.frames) + " frames; it claims " + result_text(c) + " in " +
                      std::to_string(rec->frames.size()) + " frames");
    return 0;
}

} // namespace sk::app
