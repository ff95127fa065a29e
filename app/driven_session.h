#pragma once
// The sessions that the bot, a record or a replay drives, and every headless one.
#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/record_format.h"

namespace sk::app {

/// Sessions driven by the bot, a record or a replay (`replay`, read already), and every headless
/// one: the bot, the recorder or the replayer put in place, then the window loop or the headless
/// run with its report and screenshot. Returns the process exit code.
int run_driven_session(const Options& options, const std::filesystem::path& data_dir,
                       const Recording* replay);

/// --verify: replays the record at `path` headless, from the files it started from, in a
/// temporary data directory, and prints the verified report as JSON (score, waves, kills, time,
/// frames, the claimed result and whether the replay matched it). A record that is damaged, cut
/// short, of another rule set, or whose replay does not reach its claimed result is refused with
/// one line on standard error: exit status 1.
int verify_record(const std::string& path);

/// What replaying a record for --verify came to.
struct Verified {
    /// The record was read and replayed; `why` says why not.
    bool replayed = false;
    std::string why;
    RunResult got;
    std::uint64_t frames = 0;
    /// The replay came to the result the record claims, frame for frame.
    bool matched = false;
};
/// The check of --verify on a record read already (`name` names it in the lines), with no output.
Verified verify_recording(const Recording& record, const std::string& name);

} // namespace sk::app
