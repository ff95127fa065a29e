#pragma once
// The one way the game reads and writes its files.
//
// Reading: regular files only (a directory, FIFO or device put in a file's place is refused, and
// opening never blocks), at most a cap of bytes, transient errors retried. Reading never changes
// anything on disk. A caller tells "missing" and "could not be read" apart from "read whole": only
// a file read whole can be judged damaged.
//
// Writing: a unique temporary file beside the target, written whole, fsynced, renamed over the
// target, then the directory fsynced. Two processes writing one target never share a temporary.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace sk::platform {

enum class ReadStatus {
    Ok,         ///< read whole: bytes holds the file
    Missing,    ///< nothing at the path
    NotRegular, ///< a directory, FIFO, socket or device where a file belongs
    TooLarge,   ///< larger than the cap; nothing was kept
    Error,      ///< the file is there but could not be read (EIO, EACCES, ...)
};

struct FileRead {
    ReadStatus status = ReadStatus::Error;
    std::string bytes;
    /// For every status but Ok: what went wrong, fit for a log line ("Input/output error").
    std::string error;
    /// errno of the failure for Error and Missing; 0 otherwise.
    int error_number = 0;

    bool ok() const { return status == ReadStatus::Ok; }
};

/// Reads `path` whole when it is a regular file of at most `max_bytes`. A failing read (EIO,
/// EINTR, EAGAIN) is tried again, `attempts` times in all.
FileRead read_file(const std::filesystem::path& path, std::size_t max_bytes, int attempts = 3);

/// Replaces `target` with `bytes` all at once (see above). False, with `why` set, when the old
/// file had to stay; the temporary is removed then.
bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes, std::string& why);

/// fsyncs a directory, so that a rename or link in it survives a power loss. Best effort.
void sync_directory(const std::filesystem::path& dir);

enum class LinkStatus {
    Linked,      ///< `target` now names the file
    Unsupported, ///< the file system has no hard links (a browser's, FAT): nothing changed
    Failed,      ///< an error; nothing changed
};

/// Makes `target` a second name of the file `existing` names, replacing whatever `target` was all
/// at once (a link to a unique temporary name, renamed over `target`, the directory fsynced). No
/// data is copied, so it takes no space. Linked at once when both already name one file.
LinkStatus link_atomically(const std::filesystem::path& existing, const std::filesystem::path& target,
                           std::string& why);

/// How many damaged copies of one file are kept: `file`.bad, then `file`.bad.1 and on.
inline constexpr int kKeptDamagedCopies = 5;

/// Keeps a damaged `file` for whoever looks into it, under the first free name of `file`.bad,
/// `file`.bad.1, ...: as a hard link, so `file` stays where it is, or (with no hard links) by
/// renaming it. An older copy is never replaced, and a file kept already is not kept twice. The
/// name it is kept under, or empty with `why` set (all names taken, or an error).
std::filesystem::path keep_damaged(const std::filesystem::path& file, std::string& why);

/// How many earlier records of one file are kept: `file`.kept, then `file`.kept.1 and on.
inline constexpr int kKeptCopies = 20;

/// Keeps `file` as it is now under the first free name of `file`.kept, `file`.kept.1, ... before
/// something replaces it: a hard link, or (with no hard links) a whole copy; `file` stays. Never
/// replaces a kept copy, and a file kept already is not kept twice. The name, or empty with `why`
/// set (all names taken, or an error).
std::filesystem::path keep_copy(const std::filesystem::path& file, std::string& why);

/// Removes what write_file_atomically and link_atomically leave in `dir` when the process is
/// killed between creating a temporary and renaming it. Only a process that holds the
/// directory's lock may call it: another one's temporary would be in use. Returns how many went.
int remove_stale_temporaries(const std::filesystem::path& dir);

/// A one-line description of a read's failure: "missing", "not a regular file", "larger than N
/// bytes" or the system's error text.
std::string describe(const FileRead& read);

} // namespace sk::platform
