#include "game/scenes/run_keeper.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/EarnedCoins.h"
#include "game/scenes/run_observer.h"
#include "game/weapons/Shooting.h"

namespace sk::game {

namespace {

/// Marks an arena scene whose run the keeper watches: a scene loaded again is a new run.
struct KeptRun final : SceneService {
    explicit KeptRun(Scene&) {}
};

} // namespace

RunKeeper::RunKeeper(Runtime& runtime, std::unique_ptr<RunRecords> records)
    : runtime_(&runtime), records_(std::move(records)) {}

RunKeeper::~RunKeeper() = default;

void RunKeeper::begin_frame() {
    // A scene loaded before this frame (the session's first, or one loaded between frames) plays
    // from this frame on: the frames recorded before it are the ones already done.
    if (Scene* scene = runtime_->scene())
        note_scene(*scene, frames_done_);
}

void RunKeeper::note_scene(Scene& scene, std::uint64_t first_frame) {
    if (scene.find_service<KeptRun>())
        return;
    scene.service<KeptRun>();
    observer_.reset();
    ended_ = true;
    if (scene.find_object_of_type<PlayerMovemnt>(true)) {
        observer_ = std::make_unique<RunObserver>(*runtime_);
        first_frame_ = first_frame;
        ended_ = false;
    }
}

void RunKeeper::end_frame() {
    const std::uint64_t recorded = records_ ? records_->frames_recorded() : 0;
    frames_done_ = recorded;
    Scene* scene = runtime_->scene();
    if (!scene)
        return;
    // A scene loaded at the end of this frame plays from the next one.
    note_scene(*scene, recorded);
    if (!observer_ || ended_)
        return;
    observer_->after_frame();
    if (!observer_->run_over())
        return;
    ended_ = true;
    RunSummary run;
    run.date = static_cast<std::int64_t>(std::time(nullptr));
    run.score = observer_->score();
    run.waves = observer_->waves_started();
    run.kills = observer_->kills();
    run.coins = EarnedCoins::RunCredit(run.score);
    run.ended = observer_->source_health() <= 0.f  ? "Source destroyed"
                : observer_->player_health() < 0.f ? "Player killed"
                                                   : "Fell off";
    if (const Shooting* shooting = scene->find_object_of_type<Shooting>(true))
        run.gun = shooting->gun_name();
    std::string record;
    if (records_) {
        record = records_->record_so_far();
        run.first_frame = first_frame_;
        run.last_frame = records_->frames_recorded();
    }
    RunHistory history = RunHistory::load(runtime_->data_dir());
    std::string why;
    if (history.add(run, record, why))
        last_kept_ = history.runs().back().id;
    else
        log::warning("The run could not be kept: " + why);
}

bool RunKeeper::watch(std::uint64_t id) {
    if (!records_)
        return false;
    const RunHistory history = RunHistory::load(runtime_->data_dir());
    const RunSummary* run = history.find(id);
    const std::optional<std::string> record = history.record(id);
    if (!run || !record)
        return false;
    return records_->watch(*record, *run);
}

RunKeeper& install_run_keeper(Runtime& runtime, std::unique_ptr<RunRecords> records) {
    return runtime.emplace_service<RunKeeper>(runtime, std::move(records));
}

} // namespace sk::game
