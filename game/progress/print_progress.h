#pragma once
// `--print-progress`: the progress record of a data directory, printed.
#include <filesystem>

namespace sk::game {

/// Creates the record as a scene would (loading the save file, or writing the first-start one,
/// with its log lines) and writes it with PrintData, the debug log going to standard output.
/// Returns 0 whatever the file held.
int print_progress(const std::filesystem::path& data_dir);

} // namespace sk::game
