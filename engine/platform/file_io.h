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

/// A one-line description of a read's failure: "missing", "not a regular file", "larger than N
/// bytes" or the system's error text.
std::string describe(const FileRead& read);

} // namespace sk::platform
