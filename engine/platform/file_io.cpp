#include "engine/platform/file_io.h"

#include <cerrno>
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Error, errno);
    struct stat st {};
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

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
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
    for (int i = 0; i < (attempts < 1 ? 1 : attempts); ++i) {
        r = read_once(path, max_bytes);
        if (r.status != ReadStatus::Error || !transient(r.error_number))
            break;
    }
    return r;
}

void sync_directory(const fs::path& dir) {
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
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    int e = ok ? 0 : errno;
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
