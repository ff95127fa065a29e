/*
 * Wraps the text of a finished run's record into a compressed, checksummed file and takes it apart
 * again. pack_challenge refuses a record it could not stand behind before it compresses anything;
 * unpack_challenge repeats those checks after testing the container around it. Both sides share
 * the byte layout through put, get and kHead, so a change to one must be made in the other and in
 * the version. Failures come back as an empty result with one line in `why`.
 */
#include "app/challenge_file.h"

#include <cstring>

#include <zlib.h>

#include "app/record_codec.h"
#include "engine/platform/file_io.h"
#include "game/scenes/challenges.h"

namespace sk::app {

namespace {

// 42 bytes: the magic, version, seed, first, last and the two lengths. unpack_challenge reads the
// fields at fixed offsets (8, 10, 18, 26, 34, 38) that follow from these sizes.
constexpr std::size_t kHead = 8 + 2 + 8 + 8 + 8 + 4 + 4;

// Lowest byte first whatever the machine's own order: 0x0102 in two bytes is 02 01. Bits above the
// given width are dropped.
void put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

// Does no bounds check: the caller must know that at + bytes lies inside `in`.
std::uint64_t get(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

std::uint32_t digest_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace

// substr shortens itself to what is there, so input shorter than the magic simply compares
// unequal.
bool looks_like_challenge(std::string_view bytes) {
    return bytes.substr(0, kChallengeMagic.size()) == kChallengeMagic;
}

std::string pack_challenge(std::string_view record, std::uint64_t first, std::uint64_t last,
                           std::string& why) {
    std::string error;
    const std::optional<Recording> rec = parse_recording(record, error);
    if (!rec) {
        why = error;
        return {};
    }
    if (!rec->complete) {
        why = "the record ends before its end line: it holds no finished run";
        return {};
    }
    if (const std::string other = other_rules(rec->header, "shared"); !other.empty()) {
        why = other;
        return {};
    }
    // The marker must be replaced before the range check, which would otherwise compare it as a
    // frame number.
    if (last == game::kWholeRecord)
        last = rec->frames.size();
    if (first > last || last > rec->frames.size()) {
        why = "the run's frames are not inside its record";
        return {};
    }
    // packed_size goes in as the room available, the worst case for this length, and comes out as
    // the length used; hence the resize afterwards.
    uLongf packed_size = compressBound(static_cast<uLong>(record.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(record.data()), static_cast<uLong>(record.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        why = "the record could not be compressed";
        return {};
    }
    packed.resize(packed_size);
    std::string out(kChallengeMagic);
    put(out, kChallengeVersion, 2);
    put(out, rec->header.seed, 8);
    put(out, first, 8);
    put(out, last, 8);
    put(out, record.size(), 4);
    put(out, packed.size(), 4);
    out += packed;
    // The digest is computed before put appends to `out`, so it covers the head and the packed
    // bytes but not itself.
    put(out, digest_of(out), 4);
    return out;
}

// The order of the checks matters: each one makes the next read valid, from the length of the
// head, through the lengths it names, to the digest and the record. `name` serves the messages.
std::optional<Challenge> unpack_challenge(std::string_view bytes, const std::string& name, std::string& why) {
    const std::string it = "the challenge " + name;
    if (!looks_like_challenge(bytes)) {
        why = it + " is not a Sourcekeeper challenge";
        return std::nullopt;
    }
    if (bytes.size() < kHead + 4) {
        why = it + " is damaged: it is cut short";
        return std::nullopt;
    }
    // Checked before the other fields, since their places are those of this version.
    const auto version = get(bytes, 8, 2);
    if (version != static_cast<std::uint64_t>(kChallengeVersion)) {
        why = it + " is of version " + std::to_string(version) + "; this build reads version " +
              std::to_string(kChallengeVersion);
        return std::nullopt;
    }
    const std::uint64_t seed = get(bytes, 10, 8);
    const std::uint64_t first = get(bytes, 18, 8);
    const std::uint64_t last = get(bytes, 26, 8);
    const std::uint64_t size = get(bytes, 34, 4);
    const std::uint64_t packed = get(bytes, 38, 4);
    // The file's length must fit exactly: with 1000 packed bytes it is 42 + 1000 + 4 = 1046, and
    // one byte less or more is refused. The lengths are 32-bit values held in 64 bits, so the sum
    // cannot wrap.
    if (bytes.size() < kHead + packed + 4) {
        why = it + " is damaged: it is cut short";
        return std::nullopt;
    }
    if (bytes.size() > kHead + packed + 4) {
        why = it + " is damaged: bytes follow its end";
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, kHead + packed);
    if (get(bytes, body.size(), 4) != digest_of(body)) {
        why = it + " is damaged: its digest does not match its contents";
        return std::nullopt;
    }
    // Tested before the buffer is allocated, because a 32-bit length could ask for up to 4 GiB.
    if (size > kLongestRecord) {
        why = it + " is damaged: it names a record longer than any run";
        return std::nullopt;
    }
    Challenge c;
    c.record.assign(size, '\0');
    uLongf got = static_cast<uLongf>(size);
    // A stream longer than `size` fails for lack of room, and a shorter one succeeds with a
    // smaller `got`, so both tests are needed.
    if (uncompress(reinterpret_cast<Bytef*>(c.record.data()), &got,
                   reinterpret_cast<const Bytef*>(bytes.data() + kHead),
                   static_cast<uLong>(packed)) != Z_OK ||
        got != size) {
        why = it + " is damaged: its record does not decompress";
        return std::nullopt;
    }
    std::string error;
    std::optional<Recording> rec = parse_recording(c.record, error);
    if (!rec) {
        why = it + " holds no readable record: " + error;
        return std::nullopt;
    }
    // The seed stands in the head and in the record; two different ones mean the parts do not
    // belong together.
    if (rec->header.seed != seed) {
        why = it + " is damaged: it names seed " + std::to_string(seed) + ", its record seed " +
              std::to_string(rec->header.seed);
        return std::nullopt;
    }
    if (!rec->complete || first > last || last > rec->frames.size()) {
        why = it + " is damaged: it holds no finished run";
        return std::nullopt;
    }
    if (const std::string other = other_rules(rec->header, name); !other.empty()) {
        why = other;
        return std::nullopt;
    }
    c.recording = std::move(*rec);
    c.first_frame = first;
    c.last_frame = last;
    return c;
}

// The path doubles as the challenge's name, so every refusal says which file it means.
std::optional<Challenge> read_challenge(const std::string& path, std::string& why) {
    const platform::FileRead read = platform::read_file(path, kLongestChallenge);
    if (read.status == platform::ReadStatus::TooLarge) {
        why = "the challenge " + path + " is too large to be one";
        return std::nullopt;
    }
    if (!read.ok()) {
        why = "the challenge " + path + " cannot be read: " + platform::describe(read);
        return std::nullopt;
    }
    return unpack_challenge(read.bytes, path, why);
}

// The magic decides, not the extension. A file that starts as a challenge but fails its checks is
// refused, not tried as a plain record. Anything else, including a failed read, goes to
// read_recording, which reads the path again and gives its own reason.
std::optional<Recording> read_record_or_challenge(const std::string& path, std::string& why) {
    const platform::FileRead head = platform::read_file(path, kLongestRecord);
    if (head.ok() && looks_like_challenge(head.bytes)) {
        std::optional<Challenge> c = unpack_challenge(head.bytes, path, why);
        if (!c)
            return std::nullopt;
        return std::move(c->recording);
    }
    return read_recording(path, why);
}

} // namespace sk::app
