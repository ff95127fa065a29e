#pragma once
// A private directory under the system's temporary one, gone with everything in it at the end:
// the data directory of a run no person plays.
#include <filesystem>
#include <string>

namespace sk::app {

class ScratchDir final {
  public:
    /// `prefix` starts the directory's name; path() is empty when it cannot be made.
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace sk::app
