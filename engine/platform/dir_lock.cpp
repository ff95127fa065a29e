/*
 * Guards a directory with flock on a descriptor that stays open for as long as the lock is held;
 * release and the destructor give the lock up by closing it.
 */
#include "engine/platform/dir_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/platform/file_io.h"

namespace sk::platform {

DirLock::~DirLock() {
    release();
}

void DirLock::release() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor drops the lock
    fd_ = -1;
}

DirLock::Status DirLock::take(const std::filesystem::path& dir, std::string& why) {
    // flock goes with the open descriptor, so without this a second take on the same directory
    // would meet this object's own lock and answer InUse.
    release();
#ifdef __EMSCRIPTEN__
    // A page's file system is its own: no other process can reach it.
    (void)dir;
    (void)why;
    return Status::Unlocked;
#else
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + dir.string() + ": " + std::strerror(errno);
        return Status::Unlocked;
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // Saved first, as close may overwrite errno.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            why = "the data directory " + dir.string() + " is in use by another copy of the game";
            return Status::InUse;
        }
        why = "cannot lock " + dir.string() + ": " + std::strerror(e);
        return Status::Unlocked;
    }
    fd_ = fd;
    // Has to follow the lock: before it, another process could still be writing those temporaries.
    remove_stale_temporaries(dir);
    return Status::Held;
#endif
}

} // namespace sk::platform
