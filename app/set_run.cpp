/*
 * Plays a run asked for through SetRuns in a second runtime with a scratch directory, and gives
 * the outcome back to the player's own runtime. take_set_run turns the request into a SetRunPlay,
 * which writes the start files, starts the arena and records it. The window loop or the headless
 * one then calls frame() until the run is over, and hand_back() passes the outcome to the
 * request's callback. The same SetRuns service is given functions that replay a kept record to
 * check its claimed result, at once or a few frames at a time.
 */
#include "app/set_run.h"

#include <algorithm>
#include <iterator>

#include <SDL.h>

#include "app/driven_session.h"
#include "app/frame_pacer.h"
#include "app/frontend.h"
#include "app/ghost_path.h"
#include "app/options.h"
#include "app/record_codec.h"
#include "app/recorder.h"
#include "app/run_records.h"
#include "app/scratch_dir.h"
#include "app/session.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "game/bot/autoplay.h"
#include "game/input/bindings.h"
#include "game/scenes/run_observer.h"
#include "game/scenes/scenes.h"
#include "game/ui/preferences.h"

namespace sk::app {

namespace {

constexpr double kLongestFrame = 0.1; // a stall is not caught up
constexpr double kHeadlessFrame = 1.0 / 60.0;

/// Marks the scene the set run started in: once it is gone, the run is over.
struct SetRunScene final : SceneService {
    explicit SetRunScene(Scene&) {}
};

game::SetRunResult result_of(const RunResult& r) {
    return {r.score, r.waves, r.kills, r.time, r.trace};
}

// The replayed result is filled in on a mismatch too, so a caller can set it beside the claim. It
// is left untouched only when nothing could be replayed, and why then carries the check's own
// reason.
bool said(const Verified& v, game::SetRunResult& replayed, std::string& why) {
    if (!v.replayed) {
        why = v.why;
        return false;
    }
    replayed = result_of(v.got);
    if (!v.matched)
        why = "its replay does not come to the result it claims";
    return v.matched;
}

bool verify_text(const std::string& record, game::SetRunResult& replayed, std::string& why) {
    const std::optional<Recording> rec = parse_recording(record, why);
    if (!rec)
        return false;
    return said(verify_recording(*rec, "kept"), replayed, why);
}

/// verify_text a few frames at a time.
class KeptCheck final : public game::SetRunCheck {
  public:
    explicit KeptCheck(const std::string& record) {
        if (const std::optional<Recording> rec = parse_recording(record, unread_))
            check_ = std::make_unique<RecordCheck>(*rec, "kept");
    }
    // Without a check_, which means the record could not be parsed, this is done at once and
    // result() gives the parse error.
    bool step(std::uint64_t frames) override { return !check_ || check_->step(frames); }
    std::uint64_t frames() const override { return check_ ? check_->frames() : 0; }
    bool result(game::SetRunResult& replayed, std::string& why) const override {
        if (!check_) {
            why = unread_;
            return false;
        }
        // Asked before the check is done, this is false and leaves why as it was.
        return check_->done() && said(check_->result(), replayed, why);
    }

  private:
    std::string unread_;
    std::unique_ptr<RecordCheck> check_;
};

} // namespace

game::SetRuns& install_set_runs(Runtime& own) {
    own.service<SetRunSetup>();
    race_best_kept_runs(own); // a ghost of the best kept run of the seed, where there is one
    auto& runs = own.service<game::SetRuns>();
    runs.verify = verify_text;
    runs.check = [](const std::string& record) -> std::unique_ptr<game::SetRunCheck> {
        return std::make_unique<KeptCheck>(record);
    };
    return runs;
}

namespace {

// The start files name files of the run's directory: only those a data directory has, each once
// and of at most the size a record carries (a run asked from a shared file must not write
// elsewhere).
std::string unfit_start(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> seen;
    for (const auto& [name, bytes] : files) {
        const bool known = std::any_of(std::begin(kStartFiles), std::end(kStartFiles),
                                       [&name = name](const char* n) { return name == n; });
        // A repeated name gets the same refusal as an unknown one; an empty return means that the
        // files are fit.
        if (!known || std::find(seen.begin(), seen.end(), name) != seen.end())
            return "its start files hold one that no data directory has";
        if (bytes.size() > kLongestStartFile)
            return "its start file " + name + " is larger than a record carries";
        seen.push_back(name);
    }
    return {};
}

} // namespace

// The start files are checked before a directory is made for them. A failure on the way returns
// before runtime_ exists, which over() takes as ended and frame() as nothing to do, while
// hand_back() still reports the error.
SetRunPlay::SetRunPlay(game::SetRuns::Request request, const Setup& setup) : request_(std::move(request)) {
    if (error_ = unfit_start(request_.run.start_files); !error_.empty())
        return;
    dir_ = std::make_unique<ScratchDir>("sk-set-run");
    const auto dir = dir_->path().empty() ? std::nullopt : platform::prepare_data_dir(dir_->path());
    if (!dir) {
        error_ = "no directory to play the run in";
        return;
    }
    RecordHeader header;
    header.seed = request_.run.seed;
    header.scene = game::kArenaScene;
    header.autoplay = setup.autoplay;
    header.headless = !setup.devices;
    header.start_files = request_.run.start_files;
    header.has_start = true;
    if (!write_record_start(header, *dir, error_))
        return;
    // What the directory holds now is what the record starts from (as a session's start does).
    const RecordStart start = read_record_start(*dir);
    header.start_files = start.files;
    header.data_digest = start.digest;
    Options opt;
    opt.seed = header.seed;
    opt.scene = header.scene;
    opt.headless = true; // the pictures' cache is the user's, not the scratch directory's
    // start_runtime calls this before it loads the arena, so the services are made in the order
    // written here, with the recorder last. The header must be complete by now, because the
    // recorder is given it here.
    runtime_ = start_runtime(opt, *dir, [&](Runtime& runtime) {
        // Whatever writes InputState before the recorder reads it back.
        if (setup.devices)
            devices_ = &install_input_devices(runtime, game::input::bindings());
        if (setup.autoplay)
            runtime.emplace_service<game::bot::Autoplay>(runtime, game::bot::bot_seed(header.seed));
        if (setup.before_scene)
            setup.before_scene(runtime, request_.run);
        recorder_ =
            &runtime.emplace_service<InputRecorder>(runtime, header, recorded_axes(), recorded_buttons());
    });
    // The mark goes on the scene loaded now and is not put on later ones, so replacing this scene
    // is what ends the run in over().
    if (Scene* scene = runtime_->scene()) {
        scene->service<SetRunScene>();
        game::show_set_run_label(*scene, request_.run.label);
    }
    observer_ = std::make_unique<game::RunObserver>(*runtime_);
}

// The observer was built on the runtime, so it goes first.
SetRunPlay::~SetRunPlay() {
    observer_.reset();
    runtime_.reset(); // before its directory goes
}

void SetRunPlay::frame(double dt, bool exact) {
    if (!runtime_ || over())
        return;
    if (exact)
        recorder_->set_frame_seconds(dt);
    runtime_->frame(dt);
    // The observer looks once the frame has run, so finished() already speaks of the frame just
    // played.
    observer_->after_frame();
}

std::uint64_t SetRunPlay::frames() const {
    return recorder_ ? recorder_->frames() : 0;
}

bool SetRunPlay::finished() const {
    return observer_ && observer_->run_over();
}

// Differs from finished(), which tells that the observer saw the run end: a finished run can stay
// on its scene for a while, and a run left midway is over without being finished. A quit asked for
// inside the run's runtime ends only the run, and the window loop still returns true.
bool SetRunPlay::over() const {
    if (!runtime_)
        return true;
    const Scene* scene = runtime_->scene();
    return runtime_->quit_requested() || !scene || !scene->find_service<SetRunScene>();
}

// Can be called at any stage: after a failed start it holds just the run and the error, and the
// record stays empty when the recorder is not ok.
game::SetRunOutcome SetRunPlay::outcome() const {
    game::SetRunOutcome out;
    out.run = request_.run;
    out.error = error_;
    out.finished = finished();
    if (recorder_) {
        out.result = result_of(recorder_->result());
        out.record = recorder_->ok() ? recorder_->text() : std::string();
    }
    return out;
}

void SetRunPlay::hand_back(Runtime& own) {
    if (handed_back_)
        return;
    // Set before the callback runs, so a second call, even from within done, does nothing.
    handed_back_ = true;
    if (!error_.empty())
        log::warning("The " + request_.run.kind + " run could not be played: " + error_);
    if (request_.done)
        request_.done(own, outcome());
}

std::unique_ptr<SetRunPlay> take_set_run(Runtime& own, SetRunPlay::Setup setup) {
    auto* runs = own.find_service<game::SetRuns>();
    std::optional<game::SetRuns::Request> request = runs ? runs->take() : std::nullopt;
    if (!request)
        return nullptr;
    if (const auto* hooks = own.find_service<SetRunSetup>(); hooks && !hooks->before_scene.empty()) {
        std::vector<SetRunHook> all = hooks->before_scene;
        if (setup.before_scene)
            all.push_back(setup.before_scene);
        // The hooks are copied into the new function, the setup's own one last: with A and B
        // installed and C in the setup, the order is A, B, C. Because the old before_scene is
        // copied into the list before it is replaced here, the new function does not call itself.
        setup.before_scene = [all](Runtime& runtime, const game::SetRun& run) {
            for (const SetRunHook& hook : all)
                hook(runtime, run);
        };
    }
    auto play = std::make_unique<SetRunPlay>(std::move(*request), setup);
    // A run that could not start is still handed back, so its callback hears the error; to the
    // caller, null means either this or that no run was asked for.
    if (!play->ok()) {
        play->hand_back(own);
        return nullptr;
    }
    log::info("A " + play->run().kind + " run starts from seed " + std::to_string(play->run().seed));
    return play;
}

// Blocks until the run is over or the window is asked to close. Returns false only in the second
// case; with no run to play it returns true at once.
bool play_set_run_in_window(GameWindow& window, Runtime& own, const Options& options) {
    std::unique_ptr<SetRunPlay> play = take_set_run(own, {});
    if (!play)
        return true;
    Runtime& runtime = play->runtime();
    prepare_drawing(runtime);
    // The run's game has the window's screen and sound while it plays.
    runtime.service<Screen>().attach_window(window.window(), options.fullscreen);
    // The player's game gives up its audio device before the run's opens one, and where it had
    // none the run gets none either.
    const bool sound = own.service<AudioSystem>().has_device();
    own.service<AudioSystem>().close_device();
    if (sound)
        runtime.service<AudioSystem>().open_device();
    if (play->devices())
        play->devices()->open_connected_controllers();
    auto& sinks = runtime.service<EventSinks>();
    // The cap comes from the player's own preferences, not from those in the run's scratch
    // directory; zero or less falls back to options.fps.
    const int cap = game::preferences(own).get().frame_rate_cap;
    FramePacer pacer = cap > 0 ? FramePacer(cap, true, window.vsync(), 0)
                               : FramePacer(options.fps, false, window.vsync(), 0);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto seconds_now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = seconds_now();
    bool keep_window = true;
    while (!play->over()) {
        if (play->devices()) {
            // This is the size in window units, while the drawing below asks for the renderer's
            // output in pixels; on a high-density display the two differ.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window.window(), &ww, &wh);
            play->devices()->set_window_size({static_cast<float>(ww), static_cast<float>(wh)});
        }
        SDL_Event e;
        // Polling stops at a quit request, and the loop is left before another frame is played,
        // but the clean-up and hand-back below still happen.
        while (keep_window && SDL_PollEvent(&e)) {
            if (is_quit_request(e))
                keep_window = false;
            else
                sinks.dispatch(e);
        }
        if (!keep_window)
            break;
        const double now = seconds_now();
        // A stall of 0.35 s plays as 0.1 s; last has moved on to now, so the other 0.25 s is
        // dropped.
        const double dt = std::min(now - last, kLongestFrame);
        last = now;
        play->frame(dt);
        const bool visible = window.visible();
        // A hidden window skips only the drawing: the run goes on, and the pacer is told.
        if (visible) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(window.renderer(), &w, &h);
            draw_frame(runtime, window.renderer(), {w, h});
            SDL_RenderPresent(window.renderer());
        }
        const double wait = pacer.after_frame(seconds_now(), visible);
        // Waits under a millisecond are skipped, and longer ones are cut to whole milliseconds, so
        // 4.9 ms sleeps for 4.
        if (wait >= 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    // The run's hold on the sound, window and renderer is undone while its runtime still exists,
    // and before the player's game reopens its device and the callback runs.
    runtime.service<AudioSystem>().close_device();
    runtime.service<Screen>().detach_window();
    runtime.service<TextureRegistry>().release(window.renderer());
    if (sound)
        own.service<AudioSystem>().open_device();
    play->hand_back(own);
    return keep_window;
}

std::optional<game::SetRunOutcome> play_set_run_headless(Runtime& own, std::uint64_t longest_frames) {
    SetRunPlay::Setup setup;
    setup.devices = false;
    setup.autoplay = true;
    std::unique_ptr<SetRunPlay> play = take_set_run(own, setup);
    if (!play)
        return std::nullopt;
    std::uint64_t end_at = 0; // a second after the run ended, as a headless bot run does
    for (std::uint64_t i = 0; i < longest_frames && !play->over(); ++i) {
        play->frame(kHeadlessFrame, true);
        // If the run ends on its 100th frame, i is 99 and end_at becomes 160, so 60 more frames
        // are played unless the run is over or longest_frames is reached first.
        if (end_at == 0 && play->finished())
            end_at = i + 1 + 60;
        if (end_at != 0 && i + 1 >= end_at)
            break;
    }
    game::SetRunOutcome out = play->outcome();
    play->hand_back(own);
    return out;
}

} // namespace sk::app
