/*
 * Does file work on POSIX descriptors, turning errno into a status or a line of text for the
 * caller. read_file repeats read_once while the error may pass; write_file_atomically and
 * link_atomically both prepare a name beside the target, then rename it and call sync_directory.
 * keep_damaged and keep_copy share keep_under and part ways where hard links are lacking.
 * Temporary names follow one pattern, which remove_stale_temporaries deletes by, so the code that
 * makes them and is_temporary_name must change together.
 */
#include "engine/platform/file_io.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sk::platform {

namespace fs = std::filesystem;

namespace {

bool transient(int e) {
    return e == EINTR || e == EAGAIN || e == EIO;
}

FileRead failed(ReadStatus status, int e) {
    FileRead r;
    r.status = status;
    r.error_number = e;
    r.error = std::strerror(e);
    return r;
}

FileRead read_once(const fs::path& path, std::size_t max_bytes) {
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO sits at the path, and
    // O_NOCTTY keeps a terminal there from becoming the process's own. Both matter only until the
    // type check below, since what is there is not known before the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Error, errno);
    struct stat st {};
    // Asked of the descriptor and not of the path, so the type and size belong to the very file
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(ReadStatus::Error, e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        FileRead r;
        r.status = ReadStatus::NotRegular;
        r.error = "not a regular file";
        return r;
    }
    FileRead r;
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        ::close(fd);
        r.status = ReadStatus::TooLarge;
        r.error = "larger than " + std::to_string(max_bytes) + " bytes";
        return r;
    }
    // The size is a hint: a file may grow while it is read, so the cap is kept on what arrives.
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return failed(ReadStatus::Error, e);
        }
        if (n == 0)
            break;
        // Checked before appending, so bytes never grows past the cap: with a cap of 20000, a
        // first read of 16384 fits and a second of 4000 makes 20384 and is refused. A file of
        // exactly the cap passes.
        if (r.bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
            ::close(fd);
            FileRead big;
            big.status = ReadStatus::TooLarge;
            big.error = "larger than " + std::to_string(max_bytes) + " bytes";
            return big;
        }
        r.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 && errno != EINTR)
        return failed(ReadStatus::Error, errno);
    r.status = ReadStatus::Ok;
    return r;
}

// The suffix mkstemp fills: ".tmp." and six letters or digits.
constexpr std::string_view kTempMark = ".tmp.";
constexpr std::size_t kTempLetters = 6;

// For "save.tmp.aB3xY9", 15 characters long, the mark is looked for at 15 - 6 - 5 = 4 and the last
// six characters are then checked. A bare ".tmp.aB3xY9" is turned down by the length test, as no
// target's name stands before the mark.
bool is_temporary_name(const std::string& name) {
    if (name.size() <= kTempMark.size() + kTempLetters)
        return false;
    const std::size_t at = name.size() - kTempLetters - kTempMark.size();
    if (name.compare(at, kTempMark.size(), kTempMark) != 0)
        return false;
    for (std::size_t i = name.size() - kTempLetters; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A name like mkstemp's, for a link (mkstemp would make a file, which a link cannot replace).
std::string temporary_name(const fs::path& target) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::uint64_t counter = 0;
    // The process id sets two processes apart and the counter two calls within one clock tick. The
    // name is still only likely to be free; link_atomically finds a clash by link failing with
    // EEXIST.
    std::uint64_t x =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++counter * 0x9e3779b97f4a7c15ull);
    std::string name = target.string() + std::string(kTempMark);
    for (std::size_t i = 0; i < kTempLetters; ++i) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 29;
        // The array's size counts the closing null, so 1 is taken off to leave the 62 letters and
        // digits.
        name += kLetters[x % (sizeof kLetters - 1)];
    }
    return name;
}

// stat follows symbolic links, and device and inode together identify a file. A path that cannot
// be looked at gives false, so a missing target counts as a different file.
bool same_file(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool no_hard_links(int e) {
    return e == EPERM || e == EMLINK || e == ENOSYS || e == EOPNOTSUPP || e == ENOTSUP || e == EXDEV;
}

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // No progress and no error: errno is set here because the caller reports it, and going on
        // could loop without end.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FileRead read_file(const fs::path& path, std::size_t max_bytes, int attempts) {
    FileRead r;
    // An attempts value below 1 still reads once. Missing, NotRegular, TooLarge and lasting errors
    // such as EACCES end the loop at the first try.
    for (int i = 0; i < (attempts < 1 ? 1 : attempts); ++i) {
        r = read_once(path, max_bytes);
        if (r.status != ReadStatus::Error || !transient(r.error_number))
            break;
    }
    return r;
}

void sync_directory(const fs::path& dir) {
    // The parent path of a bare file name is empty, which stands for the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool write_file_atomically(const fs::path& target, std::string_view bytes, std::string& why) {
    std::string temp = target.string() + ".tmp.XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = "cannot create a temporary file beside " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    temp.assign(name.data());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The data must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on a file that is empty or cut short.
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    int e = ok ? 0 : errno;
    // close can report a late write error, so it counts as a failure, but it never hides an
    // earlier one: e already holds the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        e = errno;
        why = "cannot replace " + target.string() + ": " + std::strerror(e);
        ::unlink(temp.c_str());
        return false;
    }
    if (!ok) {
        why = "cannot write " + temp + ": " + std::strerror(e);
        ::unlink(temp.c_str());
        return false;
    }
    sync_directory(target.parent_path());
    return true;
}

LinkStatus link_atomically(const fs::path& existing, const fs::path& target, std::string& why) {
    // Needed for more than speed: rename does nothing when both names are links to one file, so
    // the temporary link would be left behind.
    if (same_file(existing, target))
        return LinkStatus::Linked;
    std::string temp;
    for (int attempt = 0;; ++attempt) {
        temp = temporary_name(target);
        if (::link(existing.c_str(), temp.c_str()) == 0)
            break;
        const int e = errno;
        // Only a name already taken is worth another try, with a fresh name each time; after 101
        // clashes the error is reported.
        if (e == EEXIST && attempt < 100)
            continue;
        why = "cannot link " + existing.string() + " to " + temp + ": " + std::strerror(e);
        return no_hard_links(e) ? LinkStatus::Unsupported : LinkStatus::Failed;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        why = "cannot replace " + target.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return LinkStatus::Failed;
    }
    sync_directory(target.parent_path());
    return LinkStatus::Linked;
}

namespace {

// The first free name of `file` + suffix, + suffix + ".1", ...: a link to `file` made there, or
// (with no hard links) `file` renamed there or copied whole.
fs::path keep_under(const fs::path& file, const std::string& suffix, int count, bool copy, const char* what,
                    std::string& why) {
    // With the suffix ".bad" and a count of 5, "save" gives "save.bad", then "save.bad.1" up to
    // "save.bad.4".
    std::vector<fs::path> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(file.string() + suffix + (i == 0 ? std::string() : "." + std::to_string(i)));
    // All names are searched before a free one is used. If "save.bad" is free but "save.bad.1"
    // already names this file, taking the first gap would keep it twice.
    for (const fs::path& name : names)
        if (same_file(file, name))
            return name; // kept by an earlier start that did not get further
    for (const fs::path& name : names) {
        struct stat st {};
        // lstat does not follow links, so even a symbolic link that leads nowhere counts as a
        // taken name.
        if (::lstat(name.c_str(), &st) == 0)
            continue;
        if (errno != ENOENT) {
            why = "cannot look at " + name.string() + ": " + std::strerror(errno);
            return {};
        }
        // link() never replaces a file, so a copy made meanwhile is not lost either.
        if (::link(file.c_str(), name.c_str()) == 0) {
            sync_directory(file.parent_path());
            return name;
        }
        const int e = errno;
        // The name was taken between the lstat and the link, so the next one is tried.
        if (e == EEXIST)
            continue;
        if (!no_hard_links(e)) {
            why = "cannot link " + file.string() + " to " + name.string() + ": " + std::strerror(e);
            return {};
        }
        // Reached only without hard links. A copy leaves the file in its place and is limited to 1
        // MiB; a larger file gives an empty path with the reason in why.
        if (copy) {
            const FileRead read = read_file(file, std::size_t{1} << 20);
            if (!read.ok()) {
                why = "cannot read " + file.string() + ": " + describe(read);
                return {};
            }
            return write_file_atomically(name, read.bytes, why) ? name : fs::path();
        }
        // On this path the file leaves its old name, so the caller finds nothing there afterwards.
        if (::rename(file.c_str(), name.c_str()) != 0) {
            why = "cannot rename " + file.string() + " to " + name.string() + ": " + std::strerror(errno);
            return {};
        }
        sync_directory(file.parent_path());
        return name;
    }
    why = std::to_string(count) + " " + what + " are kept already";
    return {};
}

} // namespace

fs::path keep_damaged(const fs::path& file, std::string& why) {
    return keep_under(file, ".bad", kKeptDamagedCopies, false, "damaged copies", why);
}

fs::path keep_copy(const fs::path& file, std::string& why) {
    return keep_under(file, ".kept", kKeptCopies, true, "earlier records", why);
}

int remove_stale_temporaries(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    // A directory that cannot be opened sets ec, which skips the loop and gives 0.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name is tested first, so only entries that match the pattern have their type looked
        // up; a directory with such a name is left alone.
        if (!is_temporary_name(name) || !it->is_regular_file(ec))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    if (removed > 0)
        sync_directory(dir);
    return removed;
}

// An Ok read carries no error text and Missing gets a fixed word; the other statuses return the
// text stored when the read failed.
std::string describe(const FileRead& read) {
    switch (read.status) {
    case ReadStatus::Ok:
        return "read";
    case ReadStatus::Missing:
        return "missing";
    default:
        return read.error;
    }
}

} // namespace sk::platform
