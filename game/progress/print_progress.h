#pragma once
// `--print-progress`: the progress record of a data directory, printed.
#include <filesystem>

namespace sk::game {

/// The record a start would load (the save file, else its backup, else the first-start values,
/// with the load's log lines), written with PrintData, the debug log going to standard output.
/// Nothing on disk changes, whatever the files hold. Returns 0 whatever the file held.
int print_progress(const std::filesystem::path& data_dir);

} // namespace sk::game
