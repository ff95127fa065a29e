#include "game/progress/SaveSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/file_io.h"
#include "game/progress/HighScore.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/progress_record.h"

namespace sk::game {

namespace fs = std::filesystem;

namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const char* what_is_wrong(const SavedRecord& r) {
    return r.status == SavedStatus::OtherObject ? "another object" : r.problem.c_str();
}

// Keeps a file that was read whole and does not load, with a line that says where.
void keep(const std::string& path, const SavedRecord& r, const char* what) {
    std::string why;
    const fs::path kept = platform::keep_damaged(path, why);
    const std::string where = kept.empty() ? "; could not keep it: " + why : "; kept as " + kept.string();
    if (r.status == SavedStatus::OtherObject)
        log::info(std::string("The ") + what + " " + path + " holds another object than the progress" +
                  where);
    else
        log::error(std::string("The ") + what + " " + path + " is damaged (" + r.problem + ")" + where);
}

// The backup becomes the save file again: a second name of it when the file system has them (no
// space taken, and a kill at any point leaves one of the two names), else a whole copy.
void restore(const std::string& backup, const std::string& path, const DataClass& data) {
    std::string why;
    platform::LinkStatus linked = platform::link_atomically(backup, path, why);
    if (linked == platform::LinkStatus::Unsupported &&
        platform::write_file_atomically(path, as_text(encode_data_class(data)), why))
        linked = platform::LinkStatus::Linked;
    if (linked == platform::LinkStatus::Linked) {
        platform::persist_data_dir();
        log::info("Restored the progress from " + backup);
    } else {
        // The record loaded all the same; the next save writes the file.
        log::warning("Restored the progress from " + backup + " for this session only: " + why);
    }
}

// A record that could not be read: the session plays on the backup (or the first-start values)
// and writes nothing over either file.
OpenedRecord unreadable(const std::string& path, const SavedRecord& r, const std::string& backup) {
    OpenedRecord opened;
    opened.unreadable = path + " " + r.problem;
    log::error("The save file " + path + " cannot be read (" + r.problem +
               "); nothing is saved in this session, so that it is not replaced");
    if (path != backup) {
        const SavedRecord older = SaveSystem::ReadFile(backup);
        if (older.status == SavedStatus::Loaded) {
            log::info("Playing on the backup " + backup + " in this session");
            opened.data = older.data;
        }
    }
    return opened;
}

} // namespace

SavedRecord SaveSystem::ReadFile(const fs::path& file) {
    SavedRecord r;
    const platform::FileRead read = platform::read_file(file, kMaxSaveFileBytes);
    if (read.status == platform::ReadStatus::Missing) {
        r.status = SavedStatus::Missing;
        r.problem = "missing";
        return r;
    }
    if (!read.ok()) {
        // A file too large to be ours was read as far as the cap: judged by what it holds, as
        // the decoder refuses it.
        r.status =
            read.status == platform::ReadStatus::TooLarge ? SavedStatus::Damaged : SavedStatus::Unreadable;
        r.problem = "cannot be read: " + platform::describe(read);
        return r;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.bytes.data());
    const SaveReadResult decoded = decode_data_class(std::span<const std::uint8_t>(bytes, read.bytes.size()));
    r.data = decoded.data;
    r.problem = decoded.problem;
    r.status = decoded.status == SaveReadStatus::Loaded        ? SavedStatus::Loaded
               : decoded.status == SaveReadStatus::OtherObject ? SavedStatus::OtherObject
                                                               : SavedStatus::Damaged;
    return r;
}

SavedRecord SaveSystem::ReadData(const fs::path& data_dir) {
    return ReadFile(SavePath(data_dir));
}

std::string SaveSystem::SavePath(const fs::path& data_dir) {
    std::string dir = data_dir.empty() ? std::string(".") : data_dir.string();
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir + "/Data.binary";
}

std::string SaveSystem::BackupPath(const fs::path& data_dir) {
    return SavePath(data_dir) + ".bak";
}

void SaveSystem::SaveProgress(const HighScore& Score) {
    progress_record(Score.runtime()).save(DataClass(Score));
}

bool SaveSystem::Write(const fs::path& data_dir, const DataClass& data) {
    std::string why;
    return Write(data_dir, data, why);
}

bool SaveSystem::Write(const fs::path& data_dir, const DataClass& data, std::string& why,
                       bool rotate_backup) {
    const std::string path = SavePath(data_dir);
    if (!all_finite(data)) {
        why = "the record holds a value that is not a finite number";
        log::error("Couldn't save the progress to " + path + ": " + why);
        return false;
    }

    // The good file being replaced stays as the backup, so a bad write costs one change at most.
    // A second name takes no space: on a full disk the save itself still has what it needs.
    if (rotate_backup && ReadFile(path).status == SavedStatus::Loaded) {
        std::string backup_why;
        const std::string backup = BackupPath(data_dir);
        switch (platform::link_atomically(path, backup, backup_why)) {
        case platform::LinkStatus::Linked:
            break;
        case platform::LinkStatus::Unsupported:
            // Renamed instead: killed before the write below, the next start takes the backup.
            if (::rename(path.c_str(), backup.c_str()) == 0)
                platform::sync_directory(fs::path(path).parent_path());
            else
                log::warning("Couldn't keep a backup of the progress: " + std::string(std::strerror(errno)));
            break;
        case platform::LinkStatus::Failed:
            log::warning("Couldn't keep a backup of the progress: " + backup_why);
            break;
        }
    }

    if (!platform::write_file_atomically(path, as_text(encode_data_class(data)), why)) {
        log::error("Couldn't save the progress to " + path + ": " + why);
        return false;
    }
    platform::persist_data_dir(); // a browser's storage gets the renamed file, never the temporary one
    return true;
}

std::vector<SavedCopy> SaveSystem::ListCopies(const fs::path& data_dir) {
    const std::string path = SavePath(data_dir);
    const std::string kept = path + ".kept";
    const std::string bad = path + ".bad";
    std::vector<SavedCopy> copies;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(path).parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().string();
        SavedCopy copy;
        const auto named = [&name](const std::string& stem) {
            return name == stem ||
                   (name.size() > stem.size() + 1 && name.compare(0, stem.size() + 1, stem + ".") == 0 &&
                    name.find_first_not_of("0123456789", stem.size() + 1) == std::string::npos);
        };
        if (name == BackupPath(data_dir))
            copy.kind = SavedCopy::Kind::Backup;
        else if (named(kept))
            copy.kind = SavedCopy::Kind::Kept;
        else if (named(bad) || named(BackupPath(data_dir) + ".bad"))
            copy.kind = SavedCopy::Kind::Damaged;
        else
            continue;
        const SavedRecord r = ReadFile(name);
        if (r.status != SavedStatus::Loaded)
            continue;
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0)
            copy.modified = static_cast<std::int64_t>(st.st_mtime);
        copy.path = name;
        copy.data = r.data;
        copies.push_back(std::move(copy));
    }
    std::sort(copies.begin(), copies.end(), [](const SavedCopy& a, const SavedCopy& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return copies;
}

std::optional<DataClass> SaveSystem::LoadData(const fs::path& data_dir) {
    return Open(data_dir).data;
}

OpenedRecord SaveSystem::Open(const fs::path& data_dir) {
    const std::string path = SavePath(data_dir);
    const std::string backup = BackupPath(data_dir);
    OpenedRecord opened;

    const SavedRecord current = ReadData(data_dir);
    switch (current.status) {
    case SavedStatus::Loaded:
        opened.data = current.data;
        return opened;
    case SavedStatus::Unreadable:
        return unreadable(path, current, backup);
    case SavedStatus::Missing:
        log::error("Save File Not Found" + path);
        break;
    case SavedStatus::OtherObject:
    case SavedStatus::Damaged:
        // Kept under a second name first: the file stays in place until the backup replaces it.
        keep(path, current, "save file");
        break;
    }

    const SavedRecord older = ReadFile(backup);
    switch (older.status) {
    case SavedStatus::Loaded:
        restore(backup, path, older.data);
        opened.data = older.data;
        if (current.status != SavedStatus::Missing)
            opened.restored_from = backup;
        break;
    case SavedStatus::Missing:
        break;
    case SavedStatus::Unreadable:
        return unreadable(backup, older, backup);
    case SavedStatus::OtherObject:
    case SavedStatus::Damaged:
        log::error("The backup " + backup + " does not load" +
                   (current.status == SavedStatus::Missing ? " (" : " either (") + what_is_wrong(older) +
                   ")");
        // The next save would put the save file in its place.
        keep(backup, older, "backup");
        break;
    }
    return opened;
}

} // namespace sk::game
