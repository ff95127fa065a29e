#pragma once
// Writes and reads the progress record's save file, "Data.binary" in the app's data directory.
//
// A write never leaves a half-written file: it goes to a temporary file beside the save, is
// flushed to disk and renamed over it; the good file it replaces is kept as "Data.binary.bak".
// A file that is there but does not load is kept as "Data.binary.bad" and the record falls back
// to the backup. Failures are logged; the game goes on.
#include <filesystem>
#include <optional>
#include <string>

#include "game/progress/DataClass.h"

namespace sk::game {

class HighScore;

/// What one read of a save file found.
enum class SavedStatus {
    Loaded,      ///< a DataClass, read whole and decoded
    Missing,     ///< no file at the path
    OtherObject, ///< read whole; its root object is not a DataClass
    Damaged,     ///< read whole, and it does not decode
    Unreadable,  ///< there, but it could not be read (an I/O error, no permission, not a file)
};

struct SavedRecord {
    SavedStatus status = SavedStatus::Missing;
    DataClass data;
    /// Why it is not Loaded, fit for a log line.
    std::string problem;
};

class SaveSystem final {
  public:
    SaveSystem() = delete;

    /// Writes Score's persistent fields to the save file in its runtime's data directory.
    static void SaveProgress(const HighScore& Score);
    /// The stored record, or nothing when there is no save file, it holds another kind of object or
    /// it is damaged and no backup loads ("Save File Not Found" and the path when there is none).
    static std::optional<DataClass> LoadData(const std::filesystem::path& data_dir);

    /// Reads the save file (or `file`, a path of its backups) and nothing else: never renames,
    /// writes or logs. Only a file read whole can come back Damaged.
    static SavedRecord ReadData(const std::filesystem::path& data_dir);
    static SavedRecord ReadFile(const std::filesystem::path& file);

    /// The data directory (any trailing separator dropped) directly followed by "/Data.binary".
    static std::string SavePath(const std::filesystem::path& data_dir);
    /// Writes `data` as the save file; false (with an error line) when the old file had to stay.
    static bool Write(const std::filesystem::path& data_dir, const DataClass& data);
};

} // namespace sk::game
