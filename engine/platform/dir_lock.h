#pragma once
// An advisory lock on a data directory, held for a whole session, so that two copies of the game
// never write one save. The lock is on the directory itself: taking it creates no file, and it
// goes with the process however the process ends.
#include <filesystem>
#include <string>

namespace sk::platform {

class DirLock final {
  public:
    enum class Status {
        Held,     ///< this object holds the lock
        InUse,    ///< another process holds it
        Unlocked, ///< the file system has no locks (or the directory cannot be opened): going on without
    };

    DirLock() = default;
    ~DirLock();
    DirLock(const DirLock&) = delete;
    DirLock& operator=(const DirLock&) = delete;

    /// Takes the lock on `dir` without waiting. Once held, the temporaries a killed process left
    /// in `dir` are removed (no other process can be writing them). `why` says what went wrong
    /// for InUse and Unlocked.
    Status take(const std::filesystem::path& dir, std::string& why);
    bool held() const { return fd_ >= 0; }
    void release();

  private:
    int fd_ = -1;
};

} // namespace sk::platform
