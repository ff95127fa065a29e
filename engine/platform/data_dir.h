#pragma once
// The app's private data directory: where the save file lives.
#include <filesystem>
#include <optional>
#include <string>

namespace sk::platform {

/// Makes sure `dir` exists and is private to the user (0700 when the program creates it).
/// Returns the path without a trailing separator, or nothing (with an error line) when it cannot.
std::optional<std::filesystem::path> prepare_data_dir(const std::filesystem::path& dir);

/// SDL's per-user preference path for an application (under its organisation's folder), created
/// user-only; nothing if SDL has none.
std::optional<std::filesystem::path> default_data_dir(const std::string& organisation,
                                                      const std::string& application);

/// In a browser the data directory is in the page's memory, kept in the browser's persistent
/// storage (IndexedDB) between visits: default_data_dir starts loading the stored files, and
/// nothing may read them before this is true. Elsewhere the files are on disk: always true.
bool data_dir_loaded();

/// Writes the data directory's changes to the browser's persistent storage, all in one
/// transaction, after the call returns (a save's rename is complete by then). Elsewhere nothing:
/// the files are on disk already.
void persist_data_dir();

/// In a browser that refused to keep the page's storage for good (navigator.storage.persist(),
/// asked by the page), the files may go when the browser makes room or the site's data is
/// cleared: true there. False elsewhere, and while the browser has not answered.
bool data_dir_may_be_cleared();

} // namespace sk::platform
