#include "app/run_viewer.h"

#include <algorithm>

#include "app/options.h"
#include "app/replayer.h"
#include "app/scratch_dir.h"
#include "app/session.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/data_dir.h"
#include "engine/ui/ui_pass.h"
#include "game/input/bindings.h"
#include "game/scenes/run_keeper.h"
#include "game/scenes/run_observer.h"

namespace sk::app {

namespace {

// The runs a replayed session keeps, as the session kept them (so that its RUNS screen and death
// screen show what the player's did, WATCH and all), in the replay's own directory; WATCH does
// nothing in a replay.
class ReplayedRecords final : public game::RunRecords {
  public:
    explicit ReplayedRecords(const InputReplayer& replayer) : replayer_(&replayer) {}
    std::string record_so_far() override { return "{}\n"; }
    std::uint64_t frames_recorded() const override { return replayer_->frames_played(); }
    bool watch(const std::string&, const game::RunSummary&) override { return false; }

  private:
    const InputReplayer* replayer_;
};

} // namespace

RunViewer::RunViewer(Recording recording, std::uint64_t first, std::uint64_t last, std::uint32_t window_id)
    : recording_(std::move(recording)), first_(first),
      last_(std::min<std::uint64_t>(last, recording_.frames.size())), window_id_(window_id) {
    first_ = std::min(first_, last_);
    if (start())
        seek(first_);
}

RunViewer::~RunViewer() {
    observer_.reset();
    runtime_.reset(); // before its directory goes
}

bool RunViewer::start() {
    observer_.reset();
    if (runtime_ && on_restart)
        on_restart(*runtime_);
    runtime_.reset();
    replayer_ = nullptr;
    ++generation_;
    dir_ = std::make_unique<ScratchDir>("sk-watch");
    const auto dir = dir_->path().empty() ? std::nullopt : platform::prepare_data_dir(dir_->path());
    if (!dir) {
        error_ = "no directory to play the run in";
        return false;
    }
    if (!write_record_start(recording_.header, *dir, error_))
        return false;
    Options opt;
    replay_options(recording_.header, opt);
    opt.headless = true; // the pictures' cache is the user's, not the scratch directory's
    // As the session had them, before its first scene: the devices (the window's size for its
    // events), the record's input, the menus' widgets taking its events, the runs it keeps.
    runtime_ = start_runtime(opt, *dir, [this](Runtime& runtime) {
        install_input_devices(runtime, game::input::bindings());
        replayer_ = &runtime.emplace_service<InputReplayer>(runtime, recording_);
        replayer_->set_window_id(window_id_);
        ui::install_ui(runtime);
        game::install_run_keeper(runtime, std::make_unique<ReplayedRecords>(*replayer_));
    });
    if (first_ == 0)
        observer_ = std::make_unique<game::RunObserver>(*runtime_);
    return true;
}

std::uint64_t RunViewer::frame() const {
    return replayer_ && runtime_ ? replayer_->frames_played() : 0;
}

bool RunViewer::at_end() const {
    return !runtime_ || frame() >= last_ || replayer_->done();
}

void RunViewer::step() {
    if (at_end())
        return;
    replayer_->dispatch_events();
    runtime_->frame(replayer_->next_frame_seconds());
    if (frame() == first_ && !observer_)
        observer_ = std::make_unique<game::RunObserver>(*runtime_);
    if (observer_)
        observer_->after_frame();
}

bool RunViewer::seek(std::uint64_t to) {
    to = std::clamp(to, first_, last_);
    if ((!runtime_ || frame() > to) && !start())
        return false;
    while (frame() < to && !replayer_->done())
        step();
    return frame() == to;
}

} // namespace sk::app
