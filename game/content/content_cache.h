#pragma once
// What the first start paints and synthesises, kept for the next starts: the pictures in
// "Pictures.cache", the sound effects in "Sounds.cache", in one directory.
//
// A file carries a key (the game's version and a digest of the recipe: the sources that paint and
// synthesise, their compiler and build type, taken at build time) and a digest of its content.
// A file that is missing, of another key, damaged (digest, length or layout wrong) or unreadable
// is never used: the content is made afresh and the file written again. No problem of the cache
// stops the game; a damaged or unwritable file is a warning line, once per file and runtime.
//
// Where the directory is: beside the save (the data directory, persisted in a browser's storage),
// or, for runs that nobody plays (in a temporary data directory of their own), the user's cache
// directory; the app decides. Without a directory everything is made afresh every start.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/service.h"

namespace sk {
class Runtime;
class TextureRegistry;
} // namespace sk

namespace sk::game::content {

inline constexpr std::string_view kPicturesCacheFile = "Pictures.cache";
inline constexpr std::string_view kSoundsCacheFile = "Sounds.cache";

/// The key this build writes and accepts.
std::string_view content_key();

/// A 64-bit digest of bytes: it finds damage, it is no defence against forgery.
std::uint64_t content_digest(std::string_view bytes);

/// A cache file: magic, key, content length, digest, content.
std::string seal_cache(std::string_view key, std::string_view content);

enum class CacheRead {
    Ok,      ///< content holds what was kept
    Missing, ///< no file
    Stale,   ///< a file of another key (another version or recipe)
    Damaged, ///< cut, flipped, or not a cache file at all
    Failed,  ///< not a regular file, or could not be read
};

struct CacheContent {
    CacheRead status = CacheRead::Missing;
    std::string content;
    /// What was wrong, for the warning line.
    std::string why;
};

/// The content of a sealed file when its key is `key` and its digest holds (taken from `bytes`,
/// so that megabytes are not copied).
CacheContent unseal_cache(std::string bytes, std::string_view key);

/// Reads and unseals a cache file through the guarded reader.
CacheContent read_cache(const std::filesystem::path& file, std::string_view key = content_key());
/// Seals and writes a cache file through the atomic writer (making its directory); false, with
/// `why` set, when it could not.
bool write_cache(const std::filesystem::path& file, std::string_view content, std::string& why,
                 std::string_view key = content_key());

/// The content of a cache file, or nothing: quietly when it is missing or stale, with a warning
/// when it is damaged or cannot be read.
std::optional<std::string> take_cache(const std::filesystem::path& file);
/// A warning that a cache file read whole did not hold what it should.
void warn_unusable_cache(const std::filesystem::path& file);
/// Writes a cache file, with a warning when it cannot.
void keep_cache(const std::filesystem::path& file, std::string_view content);

/// How a start came by its content.
enum class ContentSource {
    Cache, ///< read from the cache
    Made,  ///< made afresh (and kept, when it could be)
};

/// The pictures of the registry that `names` lists as cache content (others, such as the
/// interface's own, are not the cache's).
std::string encode_pictures(const TextureRegistry& textures, const std::vector<std::string_view>& names);
/// Adds the pictures of cache content to the registry when it holds exactly the pictures
/// `names` lists, whole; false (and nothing added) otherwise.
bool decode_pictures(std::string_view content, const std::vector<std::string_view>& names,
                     TextureRegistry& textures);

/// Clips as cache content, in name order.
std::string encode_clips(const std::map<std::string, ClipRef, std::less<>>& clips);
/// The clips of cache content when it holds exactly the clips `names` lists, whole.
std::optional<std::map<std::string, ClipRef, std::less<>>>
decode_clips(std::string_view content, const std::vector<std::string_view>& names);

/// Where this runtime keeps its content (a runtime service; empty: nowhere).
class ContentCache final : public RuntimeService {
  public:
    void set_dir(std::filesystem::path dir) { dir_ = std::move(dir); }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

/// Keeps this runtime's pictures and sound effects in `dir` (see above): call before the first
/// scene is built.
void keep_content_in(Runtime& runtime, const std::filesystem::path& dir);

/// The pictures of the cache in `cache_dir` when it holds them, else painted afresh and kept
/// there (register_art, with a cache). Nothing when the registry has them already.
ContentSource register_art(TextureRegistry& textures, const std::filesystem::path& cache_dir);
/// register_art through the runtime's ContentCache.
ContentSource register_art(Runtime& runtime);

} // namespace sk::game::content
