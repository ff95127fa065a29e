#include "engine/platform/data_dir.h"

#include <SDL.h>
#include <system_error>

#include "engine/core/log.h"

namespace sk::platform {

namespace fs = std::filesystem;

namespace {
fs::path without_trailing_separator(fs::path p) {
    std::string s = p.string();
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    return fs::path(s);
}
} // namespace

std::optional<fs::path> prepare_data_dir(const fs::path& dir) {
    std::error_code ec;
    fs::path p = without_trailing_separator(dir);
    if (!fs::exists(p, ec)) {
        if (!fs::create_directories(p, ec)) {
            log::error("Cannot create the data directory " + p.string() + ": " + ec.message());
            return std::nullopt;
        }
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
    } else if (!fs::is_directory(p, ec)) {
        log::error("The data directory " + p.string() + " is not a directory");
        return std::nullopt;
    }
    return p;
}

std::optional<fs::path> default_data_dir(const std::string& organisation, const std::string& application) {
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!pref) {
        log::error(std::string("No per-user data directory: ") + SDL_GetError());
        return std::nullopt;
    }
    fs::path p(pref);
    SDL_free(pref);
    std::error_code ec;
    // SDL makes it with the umask's permissions; the save is nobody else's business.
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
    return prepare_data_dir(p);
}

} // namespace sk::platform
