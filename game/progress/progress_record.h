#pragma once
// The progress record of a session, held once by the runtime: loaded (and recovered) from the save
// file on first use, then read and written by every scene's HighScore. A save that cannot be
// written keeps the record here, is tried again at the next save, and leaves a notice for the
// player until one succeeds.
#include <filesystem>
#include <string>

#include "engine/core/service.h"
#include "game/progress/DataClass.h"

namespace sk {
class Runtime;
}

namespace sk::game {

class ProgressRecord final : public RuntimeService {
  public:
    enum class Access {
        ReadWrite, ///< the session's record: recovers, writes the first start and every save
        ReadOnly,  ///< shown only: the files are read and nothing on disk changes
    };

    /// Loads the record of `data_dir` (with the load's log lines: "Save File Not Found" and the path,
    /// "Couldn't find data"), taking the first-start values when there is none.
    explicit ProgressRecord(std::filesystem::path data_dir, Access access = Access::ReadWrite);

    const DataClass& data() const { return data_; }
    /// True when no stored record was found (the first-start values are held).
    bool first_start() const { return first_start_; }
    /// False when nothing may be written: a read-only record, or a file of the record that could
    /// not be read (writing would replace it unseen).
    bool writable() const { return writable_; }

    /// Takes `data` as the record and writes the save file. False when it could not be written:
    /// `data` is kept (the next save writes it) and notice() says why.
    bool save(const DataClass& data);

    /// Puts `data` in place of the record (an import or a restore): the save file as it is now is
    /// kept first (platform::keep_copy), then `data` is saved; the backup stays as it was, so no
    /// earlier record is lost. False, with `why`, when the old file
    /// could not be kept (nothing is written then) or `data` could not be saved.
    bool replace(const DataClass& data, std::string& why);

    /// Once per session: the file the record was restored from because the save file was damaged,
    /// for the main menu to tell the player; empty after the first call or when nothing happened.
    std::string take_restored_notice();

    /// "Progress could not be saved: ..." while the save file is behind the record; empty when it is
    /// not. The scenes show it on screen.
    const std::string& notice() const { return notice_; }

  private:
    bool write(bool rotate_backup);

    std::filesystem::path dir_;
    DataClass data_;
    bool first_start_ = false;
    bool writable_ = true;
    std::string notice_;
    std::string restored_from_;
};

/// The runtime's progress record, loaded from its data directory on first use.
ProgressRecord& progress_record(Runtime& runtime);

} // namespace sk::game
