/*
 * Makes a uniquely named directory with mkdtemp, which fills in the X's of pattern in place, and
 * removes it on destruction, ignoring errors.
 */
#include "app/scratch_dir.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace sk::app {

ScratchDir::ScratchDir(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    if (!ec && ::mkdtemp(pattern.data()))
        path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

} // namespace sk::app
