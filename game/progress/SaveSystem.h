#pragma once
// Writes and reads the progress record's save file, "Data.binary" in the app's data directory.
//
// A write never leaves a half-written file: it goes whole to a temporary file beside the save and
// is renamed over it; the good file it replaces stays as "Data.binary.bak" (a second name of it,
// so the backup takes no space). Opening the record for a session recovers: a file that was read
// whole and does not load is kept ("Data.binary.bad", ".bad.1", ...) and the backup takes its
// place; a missing file is taken from the backup. Every step leaves a state the next start
// recovers from. A file that cannot be read is never replaced: nothing is written then.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

/// The record a session starts from.
struct OpenedRecord {
    /// Nothing: a first start (no save file, another object, or damage without a good backup).
    std::optional<DataClass> data;
    /// Set when a file of the record could not be read (why, fit for the player): the session must
    /// write nothing, or it would replace a record it never saw.
    std::string unreadable;
    /// Set when the save file was damaged (or held another object) and the backup took its place:
    /// the file the record came from.
    std::string restored_from;
};

struct SavedRecord {
    SavedStatus status = SavedStatus::Missing;
    DataClass data;
    /// Why it is not Loaded, fit for a log line.
    std::string problem;
};

/// A file beside the save that holds an earlier record: what RESTORE offers.
struct SavedCopy {
    enum class Kind {
        Backup,  ///< "Data.binary.bak", the record before the last save
        Kept,    ///< "Data.binary.kept*", a record an import or a restore replaced
        Damaged, ///< "Data.binary.bad*", a file a start found damaged
    };
    Kind kind = Kind::Backup;
    std::string path;
    DataClass data;
    /// When it was last written, seconds since 1970 (UTC).
    std::int64_t modified = 0;
};

class SaveSystem final {
  public:
    SaveSystem() = delete;

    /// Stores Score's persistent fields as its runtime's progress record and writes the save file
    /// (see ProgressRecord: a failed write is kept and tried again at the next save).
    static void SaveProgress(const HighScore& Score);
    /// Open(data_dir)'s record: nothing when there is no save file, it holds another kind of object,
    /// it is damaged and no backup loads, or it cannot be read.
    static std::optional<DataClass> LoadData(const std::filesystem::path& data_dir);
    /// Reads the record for a session and recovers (above), with its log lines ("Save File Not
    /// Found" and the path when there is neither file nor backup). Only the session that holds the
    /// data directory's lock calls it.
    static OpenedRecord Open(const std::filesystem::path& data_dir);

    /// Reads the save file (or `file`, a path of its backups) and nothing else: never renames,
    /// writes or logs. Only a file read whole can come back Damaged.
    static SavedRecord ReadData(const std::filesystem::path& data_dir);
    static SavedRecord ReadFile(const std::filesystem::path& file);

    /// The data directory (any trailing separator dropped) directly followed by "/Data.binary".
    static std::string SavePath(const std::filesystem::path& data_dir);
    /// Writes `data` as the save file, the file it replaces kept as the backup when it loads; false
    /// (with an error line, and `why` for the player) when the old file had to stay. A record holding
    /// a value that is not a finite number is never written. With `rotate_backup` false the backup
    /// stays as it is (the caller kept the file being replaced elsewhere).
    static bool Write(const std::filesystem::path& data_dir, const DataClass& data, std::string& why,
                      bool rotate_backup = true);
    static bool Write(const std::filesystem::path& data_dir, const DataClass& data);
    /// The backup's path: SavePath directly followed by ".bak".
    static std::string BackupPath(const std::filesystem::path& data_dir);
    /// The backup, the kept records (newest first) and the damaged copies of the data directory
    /// that load; never changes anything on disk.
    static std::vector<SavedCopy> ListCopies(const std::filesystem::path& data_dir);
};

} // namespace sk::game
