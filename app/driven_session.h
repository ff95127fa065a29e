#pragma once
// The sessions that the bot, a record or a replay drives, and every headless one.
#include <filesystem>

#include "app/options.h"
#include "app/record_format.h"

namespace sk::app {

/// Sessions driven by the bot, a record or a replay (`replay`, read already), and every headless
/// one: the bot, the recorder or the replayer put in place, then the window loop or the headless
/// run with its report and screenshot. Returns the process exit code.
int run_driven_session(const Options& options, const std::filesystem::path& data_dir,
                       const Recording* replay);

} // namespace sk::app
