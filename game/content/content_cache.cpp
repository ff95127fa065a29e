/*
 * Stores generated pictures and sound clips as sealed files and takes them back on a later start.
 * An encoder flattens pictures or clips into one byte string, sealing puts magic, key, length and
 * digest in front, and the atomic writer saves it. Reading runs the other way: the seal is checked
 * first, then a decoder checks the layout and the names before it hands anything over. Encoders
 * and decoders share no schema, so the order of their put and get calls is the file format and
 * must change on both sides together. When a picture file fails a check, register_art paints
 * afresh and writes it again.
 */
#include "game/content/content_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/file_io.h"
#include "engine/render/texture_registry.h"
#include "game/content/art.h"
#include "game/content/content_recipe.h"
#include "game/content/sounds.h"

namespace sk::game::content {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "SKCACHE1";
// The pictures are a few megabytes, the effects less; anything far larger is not ours.
constexpr std::size_t kMaxCacheBytes = std::size_t{64} << 20;
// A side at this limit keeps the byte count within bounds: 4096 * 4096 * 4 is 64 MiB, the same as
// kMaxCacheBytes, so the product fits even a 32-bit size_t.
constexpr int kMaxPictureSide = 4096;

// Fixed-size fields are written in the machine's byte order: the key names the processor.
template <class T> void put(std::string& out, T value) {
    // Copies the value's raw bytes, so T must be a plain type without pointers, and its width is
    // part of the format. That is why callers cast to fixed-width integers first.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The length goes first as four bytes, so a text may hold any byte and needs no terminator:
// "player" takes 4 + 6 = 10 bytes.
void put_text(std::string& out, std::string_view text) {
    put(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads fields off the front of the content; every read checks what is left first.
class Reader {
  public:
    // Holds a view, not a copy: the bytes must outlive the reader and every view that take or text
    // hands out.
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    template <class T> bool get(T& value) {
        if (rest_.size() < sizeof(T))
            return false;
        // memcpy because a field may start at any offset, where a direct read through a typed
        // pointer could be misaligned.
        std::memcpy(&value, rest_.data(), sizeof(T));
        rest_.remove_prefix(sizeof(T));
        return true;
    }
    bool take(std::size_t n, std::string_view& out) {
        // Compares n with what is left instead of adding it to a position, so a huge length from a
        // damaged file cannot overflow the test.
        if (rest_.size() < n)
            return false;
        out = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return true;
    }
    bool text(std::string_view& out) {
        std::uint32_t n = 0;
        // The length stays consumed when the text itself is cut short, so a caller must give up at
        // the first false.
        return get(n) && take(n, out);
    }
    bool done() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

// r must lie between 1 and 63, because shifting a 64-bit value by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

// Compares regardless of order, sorting its own copies so the callers' lists keep theirs. A name
// found twice is refused even if the wanted list repeats it too.
bool same_names(std::vector<std::string_view> found, std::vector<std::string_view> wanted) {
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    return std::adjacent_find(found.begin(), found.end()) == found.end() && found == wanted;
}

} // namespace

std::string_view content_key() {
    // Adjacent string literals joined at compile time, so both macros must be literals; the view
    // stays valid for the whole run.
    return SK_CONTENT_VERSION " " SK_CONTENT_RECIPE;
}

std::uint64_t content_digest(std::string_view bytes) {
    // Four lanes of multiply-rotate over 8-byte words (a few megabytes in about a millisecond),
    // then the tail and a final mix, so a flipped bit anywhere moves every bit of the result.
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                             0x082EFA98EC4E6C89ull};
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // Eats whole 32-byte blocks, one word per lane. For 70 bytes it runs twice and leaves 6 bytes
    // to the tail loop.
    for (; n >= 32; n -= 32, p += 32)
        for (int i = 0; i < 4; ++i) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * i, 8);
            lane[i] = rotl((lane[i] ^ w) * kPrime, 31);
        }
    // Starting from the length separates inputs that differ only in size, such as runs of zero
    // bytes.
    std::uint64_t h = static_cast<std::uint64_t>(bytes.size()) * kPrime;
    for (int i = 0; i < 4; ++i)
        h = rotl(h ^ (lane[i] * kPrime), 27) * kPrime;
    // The cast matters: plain char is signed on some platforms, and a byte above 127 would then be
    // sign-extended and change the digest.
    for (; n > 0; --n, ++p)
        h = rotl(h ^ static_cast<unsigned char>(*p), 11) * kPrime;
    // Multiplication carries only upwards, so each shift by 33 folds the high bits back down
    // before the next step.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

std::string seal_cache(std::string_view key, std::string_view content) {
    std::string out;
    // The fixed fields take 4 + 8 + 8 = 20 bytes, so 24 leaves a little room and the appends need
    // no reallocation.
    out.reserve(kMagic.size() + key.size() + content.size() + 24);
    out.append(kMagic);
    put_text(out, key);
    put(out, static_cast<std::uint64_t>(content.size()));
    put(out, content_digest(content));
    out.append(content);
    return out;
}

CacheContent unseal_cache(std::string bytes, std::string_view key) {
    CacheContent r;
    // Damaged is the standing answer; the early returns below only add the reason, except for a
    // foreign key.
    r.status = CacheRead::Damaged;
    Reader in(bytes);
    std::string_view magic, found_key, content;
    std::uint64_t length = 0, digest = 0;
    if (!in.take(kMagic.size(), magic) || magic != kMagic || !in.text(found_key)) {
        r.why = "is not a cache file";
        return r;
    }
    // Tested before length and digest, so a file of another key counts as stale, which take_cache
    // passes over quietly, whatever state its remainder is in.
    if (found_key != key) {
        r.status = CacheRead::Stale;
        r.why = "was made by another version or recipe";
        return r;
    }
    if (!in.get(length) || !in.get(digest) || !in.take(static_cast<std::size_t>(length), content) ||
        !in.done()) {
        r.why = "is cut short or too long";
        return r;
    }
    if (content_digest(content) != digest) {
        r.why = "does not match its digest";
        return r;
    }
    r.status = CacheRead::Ok;
    // The content is the tail of the file, since done() held, so the difference is the header's
    // size. It is worked out before the move, which may leave the content view dangling.
    const std::size_t header = bytes.size() - content.size();
    r.content = std::move(bytes);
    r.content.erase(0, header);
    return r;
}

CacheContent read_cache(const fs::path& file, std::string_view key) {
    platform::FileRead read = platform::read_file(file, kMaxCacheBytes);
    if (read.status == platform::ReadStatus::Missing)
        return {CacheRead::Missing, {}, "is missing"};
    if (read.status == platform::ReadStatus::TooLarge)
        return {CacheRead::Damaged, {}, "is " + platform::describe(read)};
    if (!read.ok())
        return {CacheRead::Failed, {}, "cannot be read (" + platform::describe(read) + ")"};
    return unseal_cache(std::move(read.bytes), key);
}

bool write_cache(const fs::path& file, std::string_view content, std::string& why, std::string_view key) {
    std::error_code ec;
    const fs::path dir = file.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            why = "cannot make " + dir.string() + ": " + ec.message();
            return false;
        }
        // Only a directory made just now is narrowed to its owner; an existing one keeps its
        // permissions. A failure here is ignored and the write goes ahead.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    if (!platform::write_file_atomically(file, seal_cache(key, content), why))
        return false;
    platform::persist_data_dir(); // a browser keeps the cache beside the save
    return true;
}

// Each cache is read and written once per runtime, so a problem is one line per file and start.
std::optional<std::string> take_cache(const fs::path& file) {
    CacheContent kept = read_cache(file);
    if (kept.status == CacheRead::Ok)
        return std::move(kept.content);
    if (kept.status == CacheRead::Damaged || kept.status == CacheRead::Failed)
        log::warning("Content cache " + file.string() + " " + kept.why + "; made afresh");
    return std::nullopt;
}

void warn_unusable_cache(const fs::path& file) {
    log::warning("Content cache " + file.string() + " does not hold what it should; made afresh");
}

void keep_cache(const fs::path& file, std::string_view content) {
    std::string why;
    if (!write_cache(file, content, why))
        log::warning("Cannot keep the content cache: " + why);
}

std::string encode_pictures(const TextureRegistry& textures, const std::vector<std::string_view>& names) {
    // Collected first because the count precedes the pictures in the format. Names without a
    // surface are skipped, and decode_pictures refuses a count below the full list.
    std::vector<std::pair<std::string_view, const Picture*>> kept;
    std::size_t bytes = 4;
    for (std::string_view name : names)
        if (const Picture* p = textures.find(name); p && p->surface) {
            kept.emplace_back(name, p);
            // 28 is the fixed part of each picture: 4 for the name's length, 8 for the sides, 16
            // for size and pivot.
            bytes += name.size() + 28 +
                     static_cast<std::size_t>(p->surface->w) * static_cast<std::size_t>(p->surface->h) * 4;
        }
    std::string out;
    out.reserve(bytes);
    put(out, static_cast<std::uint32_t>(kept.size()));
    for (const auto& [name, picture] : kept) {
        const SDL_Surface* s = picture->surface.get();
        put_text(out, name);
        put(out, static_cast<std::int32_t>(s->w));
        put(out, static_cast<std::int32_t>(s->h));
        put(out, picture->default_size.x);
        put(out, picture->default_size.y);
        put(out, picture->pivot.x);
        put(out, picture->pivot.y);
        // Row by row, because pitch may exceed w * 4 and the padding must stay out of the file.
        for (int y = 0; y < s->h; ++y)
            out.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                       static_cast<std::size_t>(s->w) * 4);
    }
    return out;
}

// Works in three passes: parse and check everything, make every surface, then add. The registry is
// touched only in the last, so a false return leaves it as it was.
bool decode_pictures(std::string_view content, const std::vector<std::string_view>& names,
                     TextureRegistry& textures) {
    struct Found {
        std::string_view name;
        int w, h;
        glm::vec2 size, pivot;
        std::string_view pixels;
    };
    Reader in(content);
    std::uint32_t count = 0;
    if (!in.get(count) || count != names.size())
        return false;
    std::vector<Found> found;
    std::vector<std::string_view> found_names;
    for (std::uint32_t i = 0; i < count; ++i) {
        Found f{};
        std::int32_t w = 0, h = 0;
        // The sides are bounded before they are multiplied. A 2 by 3 picture then takes 2 * 3 * 4
        // = 24 bytes of pixels.
        if (!in.text(f.name) || !in.get(w) || !in.get(h) || w < 1 || h < 1 || w > kMaxPictureSide ||
            h > kMaxPictureSide || !in.get(f.size.x) || !in.get(f.size.y) || !in.get(f.pivot.x) ||
            !in.get(f.pivot.y) ||
            !in.take(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, f.pixels))
            return false;
        f.w = w;
        f.h = h;
        found.push_back(f);
        found_names.push_back(f.name);
    }
    if (!in.done() || !same_names(found_names, names))
        return false;
    std::vector<SurfacePtr> surfaces;
    for (const Found& f : found) {
        SurfacePtr s = make_surface(f.w, f.h);
        if (!s)
            return false; // all or nothing: the painter does not fill in a registry in part
        for (int y = 0; y < f.h; ++y)
            std::memcpy(static_cast<char*>(s->pixels) + y * s->pitch,
                        f.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.w) * 4,
                        static_cast<std::size_t>(f.w) * 4);
        surfaces.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        textures.add(std::string(found[i].name), std::move(surfaces[i]), found[i].size, found[i].pivot);
    return true;
}

std::string encode_clips(const std::map<std::string, ClipRef, std::less<>>& clips) {
    std::string out;
    put(out, static_cast<std::uint32_t>(clips.size()));
    for (const auto& [name, clip] : clips) {
        const std::vector<float>& samples = clip->samples();
        put_text(out, name);
        put(out, static_cast<std::int32_t>(clip->sample_rate()));
        put(out, static_cast<std::uint64_t>(samples.size()));
        out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    }
    return out;
}

std::optional<std::map<std::string, ClipRef, std::less<>>>
decode_clips(std::string_view content, const std::vector<std::string_view>& names) {
    Reader in(content);
    std::uint32_t count = 0;
    if (!in.get(count) || count != names.size())
        return std::nullopt;
    std::map<std::string, ClipRef, std::less<>> clips;
    std::vector<std::string_view> found_names;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view name, bytes;
        std::int32_t rate = 0;
        std::uint64_t frames = 0;
        // Bounding frames by the content's size comes before the multiplication: 2^62 frames times
        // 4 would wrap to 0 and pass take.
        if (!in.text(name) || !in.get(rate) || rate < 1 || !in.get(frames) || frames > content.size() ||
            !in.take(static_cast<std::size_t>(frames) * sizeof(float), bytes))
            return std::nullopt;
        std::vector<float> samples(static_cast<std::size_t>(frames));
        std::memcpy(samples.data(), bytes.data(), bytes.size());
        // A repeated name would overwrite the earlier clip here, but found_names keeps both
        // entries, so same_names still refuses the content.
        clips.insert_or_assign(std::string(name), sk::make_clip(std::string(name), std::move(samples), rate));
        found_names.push_back(name);
    }
    if (!in.done() || !same_names(found_names, names))
        return std::nullopt;
    return clips;
}

void keep_content_in(Runtime& runtime, const fs::path& dir) {
    runtime.service<ContentCache>().set_dir(dir);
    runtime.service<SoundLibrary>().keep_in(dir);
}

ContentSource register_art(TextureRegistry& textures, const fs::path& cache_dir) {
    // One picture stands for the whole set: if it is there, nothing is read or painted, and the
    // answer is still Made.
    if (textures.has("player"))
        return ContentSource::Made;
    if (cache_dir.empty()) {
        register_art(textures);
        return ContentSource::Made;
    }
    const fs::path file = cache_dir / kPicturesCacheFile;
    if (const std::optional<std::string> kept = take_cache(file)) {
        if (decode_pictures(*kept, art_names(), textures))
            return ContentSource::Cache;
        warn_unusable_cache(file);
    }
    // A failed decode added nothing, so painting starts from the same registry as without a cache
    // file.
    register_art(textures);
    keep_cache(file, encode_pictures(textures, art_names()));
    return ContentSource::Made;
}

ContentSource register_art(Runtime& runtime) {
    return register_art(runtime.service<TextureRegistry>(), runtime.service<ContentCache>().dir());
}

} // namespace sk::game::content
