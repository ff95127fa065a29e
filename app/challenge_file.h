#pragma once
// A challenge: a finished run's record, compressed, in a small file a player sends to another,
// who plays the same run (its seed and its start) against the sender's result.
//
// The file (little endian):
//   "SKCHALNG"                      what it is
//   u16 version                     kChallengeVersion
//   u64 seed                        the record's seed (checked against the record)
//   u64 first, u64 last             the run's frames in the record (a record holds its session)
//   u32 record bytes, u32 packed    the record's length, and its zlib stream's
//   packed bytes                    the record's text, deflated
//   u32 digest                      CRC-32 of every byte before it
// Reading checks each of these and the record inside (a finished run, under this build's rules):
// a damaged or foreign file is refused with one line, never played. The digest finds damage; the
// replay (--verify) is what shows that the result is the run's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/record_format.h"

namespace sk::app {

inline constexpr std::string_view kChallengeMagic = "SKCHALNG";
inline constexpr int kChallengeVersion = 1;
inline constexpr const char* kChallengeExtension = ".skchallenge";
/// The most a challenge file is read up to: a record of the longest run kept, deflated (text
/// records shrink about fifteen times), with room to spare.
inline constexpr std::size_t kLongestChallenge = std::size_t{8} << 20;

struct Challenge {
    /// The run's record, with its start files and the result it claims.
    Recording recording;
    /// Its text as the file holds it.
    std::string record;
    std::uint64_t first_frame = 0;
    std::uint64_t last_frame = 0;
    std::uint64_t seed() const { return recording.header.seed; }
    const RunResult& sender() const { return recording.claimed; }
};

/// The file's bytes for the record `record` of a finished run taking frames [first, last) of it
/// (`last` game::kWholeRecord: to its end);
/// empty with `why` when the record is not one of a finished run under this build's rules.
std::string pack_challenge(std::string_view record, std::uint64_t first, std::uint64_t last,
                           std::string& why);

/// Reads a challenge's bytes; nothing, with the one line that refuses it in `why` ("the challenge
/// NAME is ..."), when they are not a whole, undamaged challenge of this build.
std::optional<Challenge> unpack_challenge(std::string_view bytes, const std::string& name, std::string& why);

/// The same from a file, through the guarded reader.
std::optional<Challenge> read_challenge(const std::string& path, std::string& why);

/// The record a file holds: a plain record (--record) or a challenge's.
std::optional<Recording> read_record_or_challenge(const std::string& path, std::string& why);

/// Whether `bytes` start as a challenge file does (else they may be a plain record).
bool looks_like_challenge(std::string_view bytes);

} // namespace sk::app
