/*
 * Chooses a cache path from the environment first and from SDL last, accepting an environment
 * value only when it starts with a slash.
 */
#include "engine/platform/cache_dir.h"

#include <SDL.h>
#include <cstdlib>

namespace sk::platform {

std::optional<std::filesystem::path> user_cache_dir(const std::string& application) {
    // Relative or empty values are to be ignored (XDG base directory rules).
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / application;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / application;
    if (char* pref = SDL_GetPrefPath(application.c_str(), application.c_str())) {
        // Copied into a path of its own before SDL's buffer, which the caller has to free, goes
        // away.
        std::filesystem::path p = std::filesystem::path(pref) / "cache";
        SDL_free(pref);
        return p;
    }
    return std::nullopt;
}

} // namespace sk::platform
