/*
 * Holds the session's progress in memory and passes it to SaveSystem for storage. The constructor
 * fills data_ from the save file, its backup or the first-start values and decides whether writing
 * is allowed. save and replace both change data_ first and then go through write, which alone
 * touches the save file and keeps the notice in step with the outcome.
 */
#include "game/progress/progress_record.h"

#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/file_io.h"
#include "game/progress/SaveSystem.h"

namespace sk::game {

namespace {

constexpr const char* kNotice = "Progress could not be saved: ";

// What a load would find, with its log lines, read only: print_progress's view of the record.
OpenedRecord read_only(const std::filesystem::path& dir) {
    // Neither unreadable nor restored_from is set on any path here, so a read-only record starts
    // with an empty notice and reports no restore.
    OpenedRecord opened;
    const std::string path = SaveSystem::SavePath(dir);
    const SavedRecord current = SaveSystem::ReadData(dir);
    if (current.status == SavedStatus::Loaded) {
        opened.data = current.data;
        return opened;
    }
    if (current.status == SavedStatus::Missing)
        log::error("Save File Not Found" + path);
    else if (current.status == SavedStatus::OtherObject)
        log::info("The save file " + path + " holds another object than the progress");
    else
        log::error("The save file " + path + " " +
                   (current.status == SavedStatus::Damaged ? "is damaged (" + current.problem + ")"
                                                           : current.problem));
    const std::string backup = SaveSystem::BackupPath(dir);
    // The backup is tried after every failure of the save file, a missing one included. If it
    // fails too, data stays empty and the constructor takes the first-start values.
    const SavedRecord older = SaveSystem::ReadFile(backup);
    if (older.status == SavedStatus::Loaded) {
        log::info("The progress as a start would restore it from " + backup);
        opened.data = older.data;
    }
    return opened;
}

} // namespace

ProgressRecord::ProgressRecord(std::filesystem::path data_dir, Access access) : dir_(std::move(data_dir)) {
    const OpenedRecord opened = access == Access::ReadOnly ? read_only(dir_) : SaveSystem::Open(dir_);
    // Fixed for the whole session: a file that could not be read blocks every later write.
    writable_ = access == Access::ReadWrite && opened.unreadable.empty();
    if (!opened.unreadable.empty())
        notice_ = kNotice + opened.unreadable;
    restored_from_ = opened.restored_from;
    if (opened.data) {
        data_ = *opened.data;
        return;
    }
    first_start_ = true;
    data_ = DataClass{};
    log::warning("Couldn't find data");
    if (writable_)
        save(data_);
}

bool ProgressRecord::save(const DataClass& data) {
    // Taken before the write, so a failed or refused write still leaves the newest values for the
    // scenes to read.
    data_ = data;
    return write(true);
}

bool ProgressRecord::write(bool rotate_backup) {
    if (!writable_)
        return false;
    std::string why;
    if (!SaveSystem::Write(dir_, data_, why, rotate_backup)) {
        notice_ = kNotice + why;
        return false;
    }
    notice_.clear();
    return true;
}

bool ProgressRecord::replace(const DataClass& data, std::string& why) {
    // A read-only record has no notice, hence the fallback text.
    if (!writable_) {
        why = notice_.empty() ? std::string("nothing can be saved in this session") : notice_;
        return false;
    }
    const std::string path = SaveSystem::SavePath(dir_);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string keep_why;
        const std::filesystem::path kept = platform::keep_copy(path, keep_why);
        if (kept.empty()) {
            why = "the record in place could not be kept: " + keep_why;
            log::error("Did not replace the progress: " + why);
            return false;
        }
        log::info("Kept the progress it replaces as " + kept.string());
    }
    // Reached only once the old file's copy exists or no old file was found. From here a failed
    // write leaves the new data in memory.
    data_ = data;
    // No rotation: the backup keeps its earlier record instead of taking the one being replaced.
    if (!write(false)) {
        why = notice_;
        return false;
    }
    return true;
}

std::string ProgressRecord::take_restored_notice() {
    // The exchange empties the member, which is what makes a second call return nothing.
    return std::exchange(restored_from_, std::string());
}

ProgressRecord& progress_record(Runtime& runtime) {
    if (ProgressRecord* record = runtime.find_service<ProgressRecord>())
        return *record;
    return runtime.emplace_service<ProgressRecord>(runtime.data_dir());
}

} // namespace sk::game
