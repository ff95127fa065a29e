/*
 * Cuts one run out of a session's record and makes it a record that stands alone. run_start()
 * finds the frame the run began at; run_of_session() replays the session up to there, takes the
 * seed and progress from the live runtime, copies the run's frames and plays on to learn the
 * result. The header must be filled before the viewer steps on, as the progress record is read
 * from the runtime at the run's first frame.
 */
#include "app/run_record.h"

#include <algorithm>
#include <cstddef>

#include "app/run_seed.h"
#include "app/run_viewer.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/progress_record.h"
#include "game/scenes/run_observer.h"
#include "game/scenes/scenes.h"

namespace sk::app {

namespace {

// Replaces the value under `name`, or appends it, so each name stands once, in order of first
// appearance.
template <class List, class Value> void keep(List& list, const std::string& name, Value value) {
    for (auto& [n, v] : list)
        if (n == name) {
            v = value;
            return;
        }
    list.emplace_back(name, value);
}

/// Frame `at` of `frames` holding, besides its own, every input state the frames before it left
/// (a record's frame holds only what changed), as InputReplayer keeps it.
InputFrame whole_frame(const std::vector<InputFrame>& frames, std::size_t at) {
    InputFrame whole;
    // Goes from the very first frame, since an input's last change may lie any distance back:
    // "Horizontal" set to 1 in frame 3 and not mentioned since is still 1 in frame 10.
    for (std::size_t i = 0; i <= at; ++i) {
        const InputFrame& f = frames[i];
        for (const auto& [name, v] : f.axes)
            keep(whole.axes, name, v);
        for (const auto& [name, code] : f.buttons)
            keep(whole.buttons, name, code);
        if (f.pointer)
            whole.pointer = f.pointer;
        if (f.pointer_held)
            whole.pointer_held = f.pointer_held;
        if (f.touches)
            whole.touches = f.touches;
        if (f.window)
            whole.window = f.window;
        if (f.screen)
            whole.screen = f.screen;
    }
    // Time and events belong to the one frame and are not carried over.
    whole.dt = frames[at].dt;
    whole.events = frames[at].events;
    return whole;
}

constexpr const char* kSaveFile = "Data.binary";
constexpr const char* kSettingsFile = "Settings.json";

} // namespace

std::optional<std::uint64_t> run_start(const Recording& session, std::uint64_t first) {
    if (session.header.version < kRecordVersion)
        return std::nullopt;
    // run_at() gives an index into `runs`; the entry there is the frame number.
    const std::optional<std::uint64_t> k = run_at(session.runs, first);
    if (!k)
        return std::nullopt;
    return session.runs[*k];
}

std::optional<Recording> run_of_session(const Recording& session, std::uint64_t first, std::uint64_t last,
                                        std::string& why) {
    const std::optional<std::uint64_t> start = run_start(session, first);
    if (!start) {
        why = session.header.version < kRecordVersion
                  ? "the record is of version " + std::to_string(session.header.version) +
                        ", made before each run was seeded as it began"
                  : "the record holds no run of the arena there";
        return std::nullopt;
    }
    // `last` is one past the run's final frame. With a start of 1200, a `last` of 5000 and 3000
    // frames in the record, it becomes 3000 and the run has 1800 frames.
    last = std::min<std::uint64_t>(last, session.frames.size());
    if (*start >= last) {
        why = "the run has no frames in the record";
        return std::nullopt;
    }
    // The replayed session's own lines (a first start's "Save File Not Found") are not this one's.
    const log::Hush hush;
    RunViewer viewer(session, *start, last);
    // A viewer that works but stands at another frame could not reach the run's start.
    if (!viewer.ok() || viewer.frame() != *start) {
        why = viewer.ok() ? "the record ends before the run" : viewer.error();
        return std::nullopt;
    }
    Runtime& runtime = viewer.runtime();
    const RunStarts* starts = runtime.find_service<RunStarts>();
    // The replay itself must agree that an arena run is under way; its seed comes from here, not
    // from the session's header.
    if (runtime.active_scene_index() != game::kArenaScene || !starts || !starts->current()) {
        why = "the record holds no run of the arena there";
        return std::nullopt;
    }
    Recording run;
    run.header.version = kRecordVersion;
    run.header.seed = *starts->current();
    run.header.scene = game::kArenaScene;
    run.header.autoplay = session.header.autoplay;
    run.header.headless = session.header.headless;
    run.header.game_version = session.header.game_version;
    run.header.rules = session.header.rules;
    // The progress record as the session held it when the run began (the shop's buys in it), and
    // the settings as its directory had them.
    const std::vector<std::uint8_t> save = game::encode_data_class(game::progress_record(runtime).data());
    run.header.start_files.emplace_back(kSaveFile, std::string(save.begin(), save.end()));
    // Only the settings are taken from the directory; its save file may differ from the progress
    // encoded above.
    for (const auto& [name, bytes] : read_record_start(runtime.data_dir()).files)
        if (name == kSettingsFile)
            run.header.start_files.emplace_back(name, bytes);
    // Taken once the list is complete, as the digest covers every start file.
    run.header.data_digest = start_digest(run.header.start_files);
    run.header.has_start = true;
    run.frames.assign(session.frames.begin() + static_cast<std::ptrdiff_t>(*start),
                      session.frames.begin() + static_cast<std::ptrdiff_t>(last));
    // Without this, a button pressed before the run and still held would be missing from it. The
    // range was checked above, so there is a front frame.
    run.frames.front() = whole_frame(session.frames, *start);

    // What the run came to, watched from its first frame as a run's own recorder watches it.
    game::RunObserver observer(runtime);
    // The observer is made before the first step, so it sees the run's start and then every frame
    // up to `last`.
    while (!viewer.at_end()) {
        viewer.step();
        observer.after_frame();
    }
    run.claimed.score = observer.score();
    run.claimed.waves = observer.waves_started();
    run.claimed.kills = static_cast<long long>(observer.kills());
    run.claimed.time = runtime.clock().time();
    run.claimed.trace = trace_text(observer.trace());
    // In its own record the run begins at frame 0.
    run.runs = {0};
    run.complete = true;
    return run;
}

} // namespace sk::app
