#include "game/progress/SaveSystem.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/file_io.h"
#include "game/progress/HighScore.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"

namespace sk::game {

namespace fs = std::filesystem;

namespace {

std::string os_error() {
    return std::strerror(errno);
}

// Reads at most one byte beyond the cap, so that the decoder can refuse a larger file without the
// whole of it in memory. Never blocks on a pipe or device put in the file's place.
bool read_capped(const std::string& path, std::vector<std::uint8_t>& out, std::string& why) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = os_error();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return false;
    }
    std::uint8_t buffer[4096];
    while (out.size() <= kMaxSaveFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = os_error();
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

struct FileRead {
    SaveReadStatus status = SaveReadStatus::Damaged;
    DataClass data;
    std::string problem;
};

FileRead load_file(const std::string& path) {
    FileRead r;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!read_capped(path, bytes, why)) {
        r.problem = "cannot be read: " + why;
        return r;
    }
    const SaveReadResult decoded = decode_data_class(bytes);
    r.status = decoded.status;
    r.data = decoded.data;
    r.problem = decoded.problem;
    return r;
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void sync_directory_of(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename is already done
        ::close(fd);
    }
}

// Replaces `target` with `bytes` all at once: a temporary file beside it, flushed, renamed over.
bool write_atomically(const std::string& target, const std::vector<std::uint8_t>& bytes, std::string& why) {
    const std::string temp = target + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot create " + temp + ": " + os_error();
        return false;
    }
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        why = "cannot write " + temp + ": " + os_error();
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        why = "cannot write " + temp + ": " + os_error();
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        why = "cannot replace " + target + ": " + os_error();
        ::unlink(temp.c_str());
        return false;
    }
    sync_directory_of(target);
    platform::persist_data_dir(); // a browser's storage gets the renamed file, never the temporary one
    return true;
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

void SaveSystem::SaveProgress(const HighScore& Score) {
    Write(Score.runtime().data_dir(), DataClass(Score));
}

bool SaveSystem::Write(const fs::path& data_dir, const DataClass& data) {
    const std::string path = SavePath(data_dir);
    std::string why;

    // The good file being replaced becomes the backup, so a bad write costs one change at most.
    std::vector<std::uint8_t> previous;
    if (read_capped(path, previous, why) && decode_data_class(previous).status == SaveReadStatus::Loaded &&
        !write_atomically(path + ".bak", previous, why))
        log::warning("Couldn't keep a backup of the progress: " + why);

    if (!write_atomically(path, encode_data_class(data), why)) {
        log::error("Couldn't save the progress to " + path + ": " + why);
        return false;
    }
    return true;
}

std::optional<DataClass> SaveSystem::LoadData(const fs::path& data_dir) {
    const std::string path = SavePath(data_dir);
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
        log::error("Save File Not Found" + path);
        return std::nullopt;
    }

    const FileRead current = load_file(path);
    if (current.status == SaveReadStatus::Loaded)
        return current.data;

    // Never lose a file that does not load: it stays beside the save for whoever looks into it.
    const std::string bad = path + ".bad";
    fs::rename(path, bad, ec);
    const std::string kept = ec ? "; could not keep it as " + bad + ": " + ec.message() : "; kept as " + bad;
    if (current.status == SaveReadStatus::Damaged)
        log::error("The save file " + path + " is damaged (" + current.problem + ")" + kept);
    else if (ec)
        log::error("The save file " + path + " holds another object than the progress" + kept);
    else
        log::info("The save file " + path + " holds another object than the progress" + kept);

    const std::string backup = path + ".bak";
    if (fs::symlink_status(backup, ec).type() == fs::file_type::not_found)
        return std::nullopt;
    const FileRead restored = load_file(backup);
    if (restored.status != SaveReadStatus::Loaded) {
        log::error("The backup " + backup + " does not load either (" +
                   (restored.problem.empty() ? std::string("another object") : restored.problem) + ")");
        return std::nullopt;
    }
    log::info("Restored the progress from " + backup);
    Write(data_dir, restored.data);
    return restored.data;
}

} // namespace sk::game
