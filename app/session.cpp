#include "app/session.h"

#include <cstdio>
#include <string>

#include "app/balance.h"
#include "app/challenge_share.h"
#include "app/display.h"
#include "app/driven_session.h"
#include "app/frontend.h"
#include "app/ghost_path.h"
#include "app/record_codec.h"
#include "app/run_records.h"
#include "app/run_seed.h"
#include "app/scratch_dir.h"
#include "app/set_run.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/cache_dir.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/dir_lock.h"
#include "game/content/content_cache.h"
#include "game/input/bindings.h"
#include "game/progress/print_progress.h"
#include "game/scenes/scenes.h"

namespace sk::app {

namespace {

int play(const Options& opt, const std::filesystem::path& dir, const Recording* replay,
         const OpenedChallenge* challenge) {
    // Headless runs (with their reports) and sessions the bot, a record or a replay drives.
    if (opt.headless || opt.autoplay || !opt.record.empty() || !opt.replay.empty())
        return run_driven_session(opt, dir, replay);
    // A person's session: recorded into memory from its start, so that each finished run is kept
    // with its record (RUNS, WATCH).
    const SessionStart start = session_start(dir, opt.seed, opt.scene);
    const std::unique_ptr<Runtime> started = start_runtime(opt, dir, [&start](Runtime& runtime) {
        install_input_devices(runtime, game::input::bindings());
        install_run_records(runtime, start); // the scenes' WATCH buttons show from the first
        install_set_runs(runtime);           // and the DAILY button
        install_challenge_sender(runtime);   // and their SHARE buttons
    });
    // A challenge opened with the program is played first, apart from the player's record; its
    // MENU comes back to the player's menu.
    if (challenge)
        ask_challenge(*started, *challenge);
    return run_windowed(*started, opt);
}

} // namespace

std::unique_ptr<Runtime> start_runtime(const Options& opt, const std::filesystem::path& dir,
                                       const std::function<void(Runtime&)>& before_scene) {
    // Its run replayed before this one starts: the two runtimes never step together.
    std::optional<game::GhostTrack> ghost;
    if (!opt.ghost.empty())
        ghost = ghost_track_from_file(opt.ghost);
    RuntimeConfig config;
    config.seed = opt.seed;
    config.data_dir = dir;
    auto runtime = std::make_unique<Runtime>(config);
    runtime->service<InputState>();
    // The pictures and sounds of the first start serve the next: beside the save, or, for a run
    // in a temporary directory of its own, in the user's cache directory.
    const bool scratch = opt.data_dir.empty() && (opt.autoplay || opt.headless || !opt.replay.empty());
    game::content::keep_content_in(
        *runtime, scratch ? platform::user_cache_dir("Sourcekeeper").value_or(std::filesystem::path()) : dir);
    game::register_scenes(*runtime);
    // Before anything the session records: its recorder writes the version of the rule it plays by.
    if (opt.reseed_runs)
        reseed_arena_runs(*runtime, opt.seed);
    if (ghost)
        race_ghost(*runtime, std::move(*ghost));
    if (before_scene)
        before_scene(*runtime);
    runtime->load_scene(opt.scene);
    return runtime;
}

int run_session(const Options& opt) {
    if (opt.balance_runs > 0)
        return run_balance(opt); // in temporary records of its own
    if (!opt.verify.empty())
        return verify_record(opt.verify); // in a temporary data directory of its own
    if (!opt.share.empty())
        return share_record(opt.share);
    if (opt.print_progress && !opt.data_dir.empty())
        return game::print_progress(opt.data_dir); // a look only: not even the directory is made

    // What can be checked before a data directory is touched: the record can be written, the
    // replayed one loads.
    std::string why;
    if (!opt.record.empty() && !can_write_record(opt.record, why)) {
        std::fprintf(stderr, "sourcekeeper: cannot write the record %s: %s\n", opt.record.c_str(),
                     why.c_str());
        return 1;
    }
    // A challenge that does not hold is refused before anything starts.
    std::optional<OpenedChallenge> challenge;
    if ((!opt.challenge.empty() || !opt.challenge_link.empty()) && !(challenge = open_challenge(opt, why))) {
        std::fprintf(stderr, "sourcekeeper: %s\n", why.c_str());
        return 1;
    }
    std::optional<Recording> replay;
    if (!opt.replay.empty() && !(replay = read_recording(opt.replay, why))) {
        std::fprintf(stderr, "sourcekeeper: %s\n", why.c_str());
        return 1;
    }
    // Replayed under other rules, a record would play into another run.
    if (replay && !(why = other_rules(replay->header, opt.replay)).empty()) {
        std::fprintf(stderr, "sourcekeeper: %s\n", why.c_str());
        return 1;
    }
    // A run no person plays keeps off the player's record: a directory of its own, from the
    // record's start files for a replay, gone at the end.
    const bool unattended = opt.autoplay || opt.headless || replay.has_value();
    std::optional<ScratchDir> scratch;
    if (opt.data_dir.empty() && unattended && !opt.print_progress)
        scratch.emplace("sk-run");
    std::optional<std::filesystem::path> dir =
        scratch                ? platform::prepare_data_dir(scratch->path())
        : opt.data_dir.empty() ? platform::default_data_dir("Sourcekeeper", "Sourcekeeper")
                               : platform::prepare_data_dir(opt.data_dir);
    if (dir && scratch && replay && !write_record_start(replay->header, *dir, why)) {
        std::fprintf(stderr, "sourcekeeper: cannot start the replay's data directory: %s\n", why.c_str());
        return 1;
    }
    if (!dir || (scratch && scratch->path().empty())) {
        std::fprintf(stderr, "sourcekeeper: no usable data directory\n");
        return 1;
    }
    if (opt.print_progress)
        return game::print_progress(*dir);
    // Held until the session ends: a second copy of the game must not write the same record.
    platform::DirLock lock;
    if (lock.take(*dir, why) == platform::DirLock::Status::InUse) {
        std::fprintf(stderr, "sourcekeeper: %s\n", why.c_str());
        return 1;
    }
    if (opt.headless)
        return play(opt, *dir, replay ? &*replay : nullptr, nullptr);
    // The display first: without one, nothing is built and the player reads one line.
    if (const std::string failed = start_window_video(); !failed.empty()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return kNoDisplay;
    }
    const int code = play(opt, *dir, replay ? &*replay : nullptr, challenge ? &*challenge : nullptr);
    stop_window_video();
    return code;
}

} // namespace sk::app
