#pragma once
// The path of a recorded run, for the arena to race as a ghost: the run replayed headless (a
// RunViewer, as WATCH plays it) and the player's place taken after each of its arena's frames.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/record_format.h"
#include "game/player/ghost_track.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// The path of the first arena run of `recording` from frame `first` (the record's frames counted
/// as RunSummary counts them), up to the end of that run, frame `last` or the record's end, the
/// earliest. None, with `why`, when the record holds no arena run there or cannot be played.
std::optional<game::GhostTrack> ghost_track(Recording recording, std::uint64_t first = 0,
                                            std::uint64_t last = std::numeric_limits<std::uint64_t>::max(),
                                            std::string* why = nullptr);

/// The path of the record file at `path` (read through the guarded reader, refused when damaged
/// or of another rule set). None, with one warning line saying why, when there is none.
std::optional<game::GhostTrack> ghost_track_from_file(const std::string& path);

/// Holds `track` for the arena runs of `runtime` (the ones built from now on race it).
void race_ghost(Runtime& runtime, game::GhostTrack track);

} // namespace sk::app
