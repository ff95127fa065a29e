/*
 * Finds or makes the directory the save lives in and, in a browser, keeps it in step with
 * IndexedDB. There default_data_dir mounts the storage and starts an asynchronous load; callers
 * wait for data_dir_loaded before reading and call persist_data_dir after writing. The JavaScript
 * functions for loading and storing share one record, skStorage, whose flags put them in order.
 */
#include "engine/platform/data_dir.h"

#include <SDL.h>
#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's storage: IDBFS mounted over the directory. Loading and persisting are
// asynchronous; a persist asked for while one runs is run again after it, so the last change is
// always stored.
// clang-format off
EM_JS(void, sk_mount_persistent, (const char* path), {
    const dir = UTF8ToString(path);
    const storage = {loaded : false, busy : false, again : false};
    Module["skStorage"] = storage;
    try {
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        err("Cannot keep " + dir + " in the browser's storage (" + e + "); progress lasts until the page closes");
        // With no mount there is nothing to wait for; left false, this would keep data_dir_loaded
        // false for good.
        storage.loaded = true;
        return;
    }
    FS.syncfs(true, function(e) {
        if (e)
            err("Cannot load " + dir + " from the browser's storage: " + e);
        // Set after a failed load too, so that waiting ends either way.
        storage.loaded = true;
        storage.loadedAt = performance.now();
    });
});
EM_JS(int, sk_persistent_loaded, (), {
    const storage = Module["skStorage"];
    return !storage || storage.loaded ? 1 : 0;
});
EM_JS(int, sk_storage_may_be_cleared, (), {
    return Module["skStorageKept"] === false ? 1 : 0;
});
// Until the load is done the directory in memory lacks the stored files, and syncing it outwards
// would delete them from storage, so an early call is dropped.
EM_JS(void, sk_persist, (), {
    const storage = Module["skStorage"];
    if (!storage || !storage.loaded)
        return;
    if (storage.busy) {
        storage.again = true;
        return;
    }
    storage.busy = true;
    const run = function() {
        FS.syncfs(false, function(e) {
            if (e)
                err("Cannot write the progress to the browser's storage: " + e);
            if (storage.again) {
                // Cleared before the repeat starts, while busy stays true, so a request during the
                // second run is noted again. Three requests during one run cost one further run.
                storage.again = false;
                run();
            } else {
                storage.busy = false;
            }
        });
    };
    run();
});
// clang-format on
#endif

namespace sk::platform {

namespace fs = std::filesystem;

namespace {
// "/data/game//" becomes "/data/game"; the size check keeps "/" whole.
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
        // Only a directory made just now gets its permissions here. SDL has already made the one
        // default_data_dir passes in, so that function sets them itself.
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
    } else if (!fs::is_directory(p, ec)) {
        log::error("The data directory " + p.string() + " is not a directory");
        return std::nullopt;
    }
    return p;
}

std::optional<fs::path> default_data_dir(const std::string& organisation, const std::string& application) {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    // An empty XDG_DATA_HOME means unset; SDL would take it as a path and put the save at the root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '\0')
        ::unsetenv("XDG_DATA_HOME");
#endif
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
    std::optional<fs::path> dir = prepare_data_dir(p);
#ifdef __EMSCRIPTEN__
    if (dir)
        sk_mount_persistent(dir->c_str());
#endif
    return dir;
}

bool data_dir_loaded() {
#ifdef __EMSCRIPTEN__
    return sk_persistent_loaded() != 0;
#else
    return true;
#endif
}

void persist_data_dir() {
#ifdef __EMSCRIPTEN__
    sk_persist();
#endif
}

bool data_dir_may_be_cleared() {
#ifdef __EMSCRIPTEN__
    return sk_storage_may_be_cleared() != 0;
#else
    return false;
#endif
}

} // namespace sk::platform
