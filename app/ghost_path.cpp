#include "app/ghost_path.h"

#include "app/record_codec.h"
#include "app/run_seed.h"
#include "app/run_viewer.h"
#include "app/set_run.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/daily_runs.h"
#include "game/progress/run_history.h"
#include "game/scenes/scenes.h"

namespace sk::app {

namespace {

const game::PlayerMovemnt* player_in(const Runtime& runtime) {
    const Scene* scene = runtime.scene();
    return scene ? scene->find_object_of_type<game::PlayerMovemnt>(true) : nullptr;
}

game::GhostSample sample(const game::PlayerMovemnt& player, double time) {
    game::GhostSample s;
    s.time = time;
    s.position = glm::vec2(player.transform().position());
    s.facing_left = player.CharacterSprite && player.CharacterSprite->flip_x();
    return s;
}

} // namespace

std::optional<game::GhostTrack> ghost_track(Recording recording, std::uint64_t first, std::uint64_t last,
                                            std::string* why) {
    const auto fail = [why](std::string text) -> std::optional<game::GhostTrack> {
        if (why)
            *why = std::move(text);
        return std::nullopt;
    };
    // The replayed game's own lines (a first start's "Save File Not Found") are not this session's.
    const log::Hush hush;
    RunViewer viewer(std::move(recording), first, last);
    if (!viewer.ok())
        return fail(viewer.error());
    Runtime& runtime = viewer.runtime();
    // The arena as it was built, before any of its frames: where its start is, or after it.
    while (!player_in(runtime) && !viewer.at_end())
        viewer.step();
    const game::PlayerMovemnt* player = player_in(runtime);
    if (!player)
        return fail("holds no run of the arena");
    const std::uint64_t arena = runtime.scene()->serial();
    game::GhostTrack track;
    double time = 0.0;
    track.samples.push_back(sample(*player, time));
    while (!viewer.at_end() && !track.ended) {
        viewer.step();
        // Counted as the arena's components count it, frame by frame.
        time += runtime.clock().delta_time();
        if (!runtime.scene() || runtime.scene()->serial() != arena)
            break;
        player = player_in(runtime);
        if (!player)
            break;
        track.samples.push_back(sample(*player, time));
        track.ended = player->run_ended();
    }
    return track;
}

namespace {

/// The path of a record read as `name` (or `why` it did not read), with one line when there is none.
std::optional<game::GhostTrack> track_of(std::optional<Recording> recording, std::string why,
                                         const std::string& name, std::uint64_t first, std::uint64_t last) {
    if (recording && !(why = other_rules(recording->header, name)).empty())
        recording.reset();
    std::optional<game::GhostTrack> track;
    if (recording && (track = ghost_track(std::move(*recording), first, last, &why)))
        track->source = name;
    else if (recording)
        why = "the record " + name + " " + why;
    if (!track)
        log::warning("No ghost to race: " + why);
    return track;
}

} // namespace

std::optional<game::GhostTrack> ghost_track_from_file(const std::string& path) {
    std::string why;
    std::optional<Recording> recording = read_recording(path, why);
    // A --record session ends with its run (as --share takes it): the last it began.
    const std::uint64_t first = recording && !recording->runs.empty() ? recording->runs.back() : 0;
    return track_of(std::move(recording), why, path, first, std::numeric_limits<std::uint64_t>::max());
}

std::optional<game::GhostTrack> ghost_track_of(const KeptRun& run) {
    std::string why;
    std::optional<Recording> recording = parse_recording(run.record, why);
    if (!recording)
        why = "the record of " + run.what + " does not load: " + why;
    return track_of(std::move(recording), why, "of " + run.what, run.first, run.last);
}

std::optional<KeptRun> best_kept_run(const std::filesystem::path& data_dir, std::uint64_t seed) {
    std::optional<KeptRun> best;
    const auto consider = [&best](KeptRun run) {
        if (!best || run.score > best->score)
            best = std::move(run);
    };
    const game::DailyRuns days = game::DailyRuns::load(data_dir);
    for (auto it = days.days().rbegin(); it != days.days().rend(); ++it) // oldest first
        if (it->seed == seed)
            if (std::optional<std::string> record = days.record(it->date))
                consider({"the day's run of " + it->date, it->score, std::move(*record)});
    const game::RunHistory history = game::RunHistory::load(data_dir);
    for (const game::RunSummary& run : history.runs()) {
        if (!run.has_record)
            continue;
        std::optional<std::string> record = history.record(run.id);
        std::string why;
        const std::optional<Recording> header =
            record ? parse_recording(record->substr(0, record->find('\n') + 1), why) : std::nullopt;
        if (!header)
            continue;
        const auto kept = [&](std::uint64_t first) {
            consider(
                {"kept run " + std::to_string(run.id), run.score, std::move(*record), first, run.last_frame});
        };
        if (header->header.version >= kRecordVersion) {
            // Every run of the rule began from its own seed: any kept run of the seed, begun in
            // the arena or after the menus, raced from its own first frame.
            const std::vector<std::uint64_t> runs = claimed_runs(*record);
            if (const std::optional<std::uint64_t> k = run_at(runs, run.first_frame);
                k && run_seed(header->header.seed, *k) == seed)
                kept(runs[*k]);
        } else if (run.first_frame <= 1 && header->header.seed == seed &&
                   header->header.scene == game::kArenaScene) {
            // Before the rule only a session that began in the arena played it from the seed
            // itself; its first frame is then the arena's first (the keeper counts the frame it
            // saw the arena in).
            kept(0);
        }
    }
    return best;
}

void race_ghost(Runtime& runtime, game::GhostTrack track) {
    runtime.service<game::GhostRace>().set(std::move(track));
}

void race_best_kept_runs(Runtime& own) {
    own.service<SetRunSetup>().before_scene.push_back([&own](Runtime& run_runtime, const game::SetRun& run) {
        std::optional<KeptRun> best = best_kept_run(own.data_dir(), run.seed);
        if (!run.record_to_race.empty() && (!best || best->score <= run.to_beat.value_or(0.0)))
            best = KeptRun{"the run to beat", run.to_beat.value_or(0.0), run.record_to_race};
        if (best)
            if (std::optional<game::GhostTrack> track = ghost_track_of(*best))
                race_ghost(run_runtime, std::move(*track));
    });
}

} // namespace sk::app
