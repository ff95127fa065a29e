#include "app/ghost_path.h"

#include "app/record_codec.h"
#include "app/run_viewer.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "game/player/PlayerMovemnt.h"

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

std::optional<game::GhostTrack> ghost_track_from_file(const std::string& path) {
    std::string why;
    std::optional<Recording> recording = read_recording(path, why);
    if (recording && !(why = other_rules(recording->header, path)).empty())
        recording.reset();
    std::optional<game::GhostTrack> track;
    if (recording &&
        (track = ghost_track(std::move(*recording), 0, std::numeric_limits<std::uint64_t>::max(), &why)))
        track->source = path;
    else if (recording)
        why = "the record " + path + " " + why;
    if (!track)
        log::warning("No ghost to race: " + why);
    return track;
}

void race_ghost(Runtime& runtime, game::GhostTrack track) {
    runtime.service<game::GhostRace>().set(std::move(track));
}

} // namespace sk::app
