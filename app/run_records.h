#pragma once
// The program's side of the runs kept beside the save: a session a person plays is recorded into
// memory from its start, so that the game's RunKeeper keeps each finished run with its record,
// and WATCH hands a kept run to the window loop, which plays it (see run_viewer.h).
#include <filesystem>
#include <optional>

#include "app/record_format.h"
#include "engine/core/service.h"
#include "game/progress/run_history.h"

namespace sk {
class Runtime;
}

namespace sk::game {
class RunKeeper;
}

namespace sk::app {

class InputRecorder;

/// A kept run the player asked to watch, for the window loop to take up after the frame.
struct WatchRequest final : RuntimeService {
    std::optional<Recording> recording;
    game::RunSummary run;
};

/// What a session's data directory starts from (read_record_start(dir)), read before the first
/// scene writes anything.
struct SessionStart {
    RecordHeader header;
};
SessionStart session_start(const std::filesystem::path& data_dir, std::uint64_t seed, int scene);

/// Puts the in-memory recorder, the watch request and the game's RunKeeper in place. Call after
/// the input devices are in place, before the first scene is built (its WATCH buttons look for
/// the keeper). Without `can_watch` (a page, whose loop plays no kept run) the runs are kept with
/// their records, and WATCH does not show.
game::RunKeeper& install_run_records(Runtime& runtime, const SessionStart& start, bool can_watch = true);

/// The recorder's axis and button names: the game's binding table.
std::vector<std::string> recorded_axes();
std::vector<std::string> recorded_buttons();

} // namespace sk::app
