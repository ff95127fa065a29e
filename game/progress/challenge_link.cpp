/*
 * Turns challenge terms into eight dot-separated fields and back. The encoder joins seven fields
 * and appends check_of over them; the decoder splits the text, tests its form, then the check,
 * then the version, and reads the values last. The start record travels as a transfer code whose
 * own decoder has the final say on it. A refusal returns nothing and puts the player's line in
 * `why`, which stays untouched on success.
 */
#include "game/progress/challenge_link.h"

#include <cmath>
#include <vector>

#include "game/progress/transfer_code.h"

namespace sk::game {

namespace {

constexpr std::string_view kCheckAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kFields = 8;

// Spells the low 20 bits of the CRC, five bits a character, highest group first: low bits of 33
// give the groups 0, 0, 1, 1 and so "0011".
std::string check_of(std::string_view body) {
    const std::uint32_t crc = code_crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    std::string out;
    for (int i = 3; i >= 0; --i)
        out += kCheckAlphabet[(crc >> (5 * i)) & 31u];
    return out;
}

/// Digits only, at most `max`.
std::optional<std::uint64_t> whole(std::string_view text, std::uint64_t max) {
    // Twenty digits are the length of UINT64_MAX. Refusing a leading zero leaves one spelling per
    // number: "0" passes, "07" does not.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests v * 10 + d <= max without overflowing. With max 1000 and v 100, the digit 0 passes
        // and 1 is refused, as 999 / 10 is 99. `max` must be at least 9, or max - d would wrap.
        if (v > (max - d) / 10)
            return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// Scores and times go as whole tenths: what the results show, and no '.', 'e' or '+' in a URL.
constexpr double kMaxTenths = 1e15;

// NaN, infinities and values not above zero become 0; 12.34 becomes 123. The cap comes before
// llround so the result fits its integer.
std::uint64_t tenths(double v) {
    return std::isfinite(v) && v > 0.0
               ? static_cast<std::uint64_t>(std::llround(std::fmin(v * 10.0, kMaxTenths)))
               : 0;
}

} // namespace

std::string encode_challenge_link(const ChallengeTerms& t) {
    std::string code = "0";
    if (t.start)
        code = encode_transfer_code(*t.start).substr(kTransferCodePrefix.size());
    const auto count = [](long long n) { return std::to_string(n > 0 ? n : 0); };
    std::string body = std::to_string(kChallengeLinkVersion) + "." + std::to_string(t.seed) + "." +
                       std::to_string(tenths(t.sender.score)) + "." + count(t.sender.waves) + "." +
                       count(t.sender.kills) + "." + std::to_string(tenths(t.sender.time)) + "." + code;
    return body + "." + check_of(body);
}

std::optional<ChallengeTerms> decode_challenge_link(std::string_view text, std::string& why) {
    constexpr const char* kNotOurs = "This is not a Sourcekeeper challenge link.";
    constexpr const char* kDamaged = "The challenge link is damaged: a character is wrong, missing or extra.";
    if (text.empty() || text.size() > kMaxChallengeLinkLength) {
        why = kNotOurs;
        return std::nullopt;
    }
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t dot = text.find('.', at);
        fields.push_back(text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
        if (dot == std::string_view::npos)
            break;
        at = dot + 1;
    }
    if (fields.size() != kFields || !whole(fields[0], 1000)) {
        why = kNotOurs;
        return std::nullopt;
    }
    // The same bytes the encoder gave to check_of. Eight fields mean seven dots, so the
    // subtraction cannot wrap.
    const std::string_view body = text.substr(0, text.size() - fields.back().size() - 1);
    if (fields.back() != check_of(body)) {
        why = kDamaged;
        return std::nullopt;
    }
    // Compared after the check, so a mistyped version digit is reported as damage and not as
    // another version.
    if (*whole(fields[0], 1000) != static_cast<std::uint64_t>(kChallengeLinkVersion)) {
        why = "The challenge link comes from another version of the game.";
        return std::nullopt;
    }
    const auto seed = whole(fields[1], UINT64_MAX);
    const auto score = whole(fields[2], static_cast<std::uint64_t>(kMaxTenths));
    const auto waves = whole(fields[3], 1u << 30);
    const auto kills = whole(fields[4], std::uint64_t{1} << 40);
    const auto time = whole(fields[5], static_cast<std::uint64_t>(kMaxTenths));
    if (!seed || !score || !waves || !kills || !time) {
        why = kDamaged;
        return std::nullopt;
    }
    ChallengeTerms t;
    t.seed = *seed;
    t.sender.score = static_cast<double>(*score) / 10.0;
    t.sender.waves = static_cast<long long>(*waves);
    t.sender.kills = static_cast<long long>(*kills);
    t.sender.time = static_cast<double>(*time) / 10.0;
    // "0" means no record; otherwise the prefix the encoder cut off is put back first.
    if (fields[6] != "0") {
        const TransferCodeResult start =
            decode_transfer_code(std::string(kTransferCodePrefix) + std::string(fields[6]));
        if (start.status != TransferCodeStatus::Loaded) {
            why = start.status == TransferCodeStatus::Newer
                      ? "The challenge link comes from a newer version of the game: update this one first."
                      : kDamaged;
            return std::nullopt;
        }
        t.start = start.data;
    }
    return t;
}

} // namespace sk::game
