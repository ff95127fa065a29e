#pragma once
// The user's cache directory: what the program can make again, kept between runs.
#include <filesystem>
#include <optional>
#include <string>

namespace sk::platform {

/// $XDG_CACHE_HOME/`application`, else ~/.cache/`application`, else a "cache" folder in SDL's
/// per-user preference path; nothing when there is none of them. Not created here.
std::optional<std::filesystem::path> user_cache_dir(const std::string& application);

} // namespace sk::platform
