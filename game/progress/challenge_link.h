#pragma once
// A challenge as a web link's value (index.html?challenge=...): what the run starts from (its
// seed and the progress record, as a transfer code) and the sender's result, short enough to
// paste anywhere: "1.<seed>.<score>.<waves>.<kills>.<tenths of a second>.<code>.<check>", where
// the code is the transfer code without its "SK-" ("0" for the first-start record) and the
// check is four base32 characters of a CRC-32 of all before it. Only the characters a URL
// carries as they are. Plain code, no engine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/progress/DataClass.h"

namespace sk::game {

inline constexpr int kChallengeLinkVersion = 1;
/// Longer than any link value of ours: refused unread.
inline constexpr std::size_t kMaxChallengeLinkLength = 256;

/// What the sender's run came to.
struct SenderResult {
    double score = 0.0;
    long long waves = 0;
    long long kills = 0;
    /// Game seconds.
    double time = 0.0;
};

struct ChallengeTerms {
    std::uint64_t seed = 1;
    /// The progress record the run starts from; none: the first-start record.
    std::optional<DataClass> start;
    SenderResult sender;
};

std::string encode_challenge_link(const ChallengeTerms& terms);

/// The terms of a link's value; nothing, with the line that refuses it in `why`, when it is not
/// a whole, undamaged link of ours.
std::optional<ChallengeTerms> decode_challenge_link(std::string_view text, std::string& why);

} // namespace sk::game
