/*
 * Turns a progress record into a short text code and back. Encoding appends each number to a byte
 * buffer, gathers the bools into one bit set written last, adds a checksum and rewrites the bytes
 * as 5-bit symbols. Decoding undoes those steps in reverse and fills a record only from bytes
 * whose checksum holds. Both directions walk kDataClassMembers, so the order and types in that
 * table are part of the format: reordering it changes how existing codes read.
 */
#include "game/progress/transfer_code.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/progress/nrbf_reader.h"

namespace sk::game {

namespace {

// A symbol's position here is its 5-bit value. I, L, O and U are absent; symbol() maps the first
// three to digits, while U is refused.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

constexpr const char* kForeign = "This is not a Sourcekeeper transfer code.";
constexpr const char* kDamaged =
    "The code is damaged: a character is wrong, missing or extra. Check it against the other device.";
constexpr const char* kNewer = "The code comes from a newer version of the game: update this one first.";

// Writes seven bits a byte, lowest group first, with the top bit set on every byte but the last.
// 300 becomes 0xAC 0x02: the low seven bits are 0x2C, marked with 0x80, and 2 remains.
void varint(std::vector<std::uint8_t>& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Below 2^24 every whole number is a float exactly.
constexpr std::uint32_t kWholeLimit = 1u << 24;

// Two low bits say how: 0 a whole number, 1 tenths, 2 a negative whole number, 3 the raw bits.
void pack_float(std::vector<std::uint8_t>& out, float v) {
    // Negative zero fails this test because the whole-number form would lose its sign. The limit
    // also leaves room for the two tag bits. 50 is stored as 50 << 2 = 200, which takes two bytes.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < static_cast<float>(kWholeLimit) &&
        !(v == 0.f && std::signbit(v))) {
        const auto n = static_cast<std::uint32_t>(std::fabs(v));
        varint(out, n << 2 | (v < 0.f ? 2u : 0u));
        return;
    }
    // Tenths are used only if dividing back gives the very same bits. 1.2f gives 12, and 12 / 10.f
    // is 1.2f again, so it is stored as 12 << 2 | 1 = 49 in one byte. A float one rounding step
    // away fails the comparison and goes out raw in five bytes.
    const float tenths = std::round(v * 10.f);
    if (std::isfinite(v) && v > 0.f && tenths < static_cast<float>(kWholeLimit)) {
        const auto n = static_cast<std::uint32_t>(tenths);
        const float back = static_cast<float>(n) / 10.f;
        if (std::memcmp(&back, &v, sizeof v) == 0) {
            varint(out, n << 2 | 1u);
            return;
        }
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    out.push_back(3);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// A forward cursor over bytes it does not own, which must outlive it. Every read checks the
// remaining length first and returns false when the input runs out.
class Unpacker {
  public:
    Unpacker(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}

    bool varint(std::uint32_t& v) {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ >= n_)
                return false;
            const std::uint8_t b = p_[at_++];
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            // The fifth byte supplies bits 28 to 31 only, so a value of 0x10 or more there would
            // overflow 32 bits and is refused. A fifth byte that asks for a sixth ends the loop
            // and fails too.
            if (!(b & 0x80))
                return shift < 28 || b < 0x10;
        }
        return false;
    }
    bool byte(std::uint8_t& b) {
        if (at_ >= n_)
            return false;
        b = p_[at_++];
        return true;
    }
    bool f32(float& v) {
        std::uint32_t head = 0;
        if (!varint(head))
            return false;
        const std::uint32_t n = head >> 2;
        switch (head & 3u) {
        case 0:
            v = static_cast<float>(n);
            return n < kWholeLimit;
        case 1:
            v = static_cast<float>(n) / 10.f;
            return n < kWholeLimit;
        case 2:
            v = -static_cast<float>(n);
            return n < kWholeLimit;
        default: {
            // The raw form's head is exactly 3, as pack_float writes it; other values with the
            // same tag are refused.
            if (n != 0)
                return false;
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) {
                std::uint8_t b = 0;
                if (!byte(b))
                    return false;
                bits |= static_cast<std::uint32_t>(b) << (8 * i);
            }
            std::memcpy(&v, &bits, sizeof v);
            return true;
        }
        }
    }
    bool done() const { return at_ == n_; }

  private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

int symbol(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O')
        c = '0';
    else if (c == 'I' || c == 'L')
        c = '1';
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool ignored(char c) {
    return c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r';
}

TransferCodeResult refused(TransferCodeStatus status, const char* why) {
    TransferCodeResult r;
    r.status = status;
    r.problem = why;
    return r;
}

} // namespace

std::uint32_t code_crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string encode_transfer_code(const DataClass& data) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(kTransferCodeVersion)};
    std::uint32_t flags = 0;
    int flag = 0;
    for (const DataClassMember& m : kDataClassMembers)
        visit_member(m, [&](auto field, auto) {
            using T = std::remove_cvref_t<decltype(data.*field)>;
            if constexpr (std::is_same_v<T, float>)
                pack_float(bytes, data.*field);
            else if constexpr (std::is_same_v<T, std::int32_t>) {
                // Zigzag in numbers: 50 becomes 100 and -1 becomes 1, one byte each.
                const auto v = static_cast<std::uint32_t>(data.*field);
                varint(bytes, (v << 1) ^ (0u - (v >> 31))); // zigzag: small negatives stay short
            } else
                flags |= static_cast<std::uint32_t>(data.*field) << flag++;
        });
    // The set is 32 bits wide and the decoder shifts it by the number of flags, so the table must
    // hold fewer than 32 bools.
    varint(bytes, flags);
    const std::uint32_t crc = code_crc32(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));

    std::string code(kTransferCodePrefix);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        buffer = buffer << 8 | b;
        bits += 8;
        // At most four bits wait here between bytes. Older bits stay higher in the buffer, and the
        // & 31 masks them off.
        while (bits >= 5) {
            code += kAlphabet[(buffer >> (bits - 5)) & 31u];
            bits -= 5;
        }
    }
    if (bits > 0)
        code += kAlphabet[(buffer << (5 - bits)) & 31u];
    return code;
}

TransferCodeResult decode_transfer_code(std::string_view text) {
    if (text.size() > kMaxTransferCodeLength)
        return refused(TransferCodeStatus::Foreign, kForeign);
    // Dashes survive this pass because the prefix contains one; those in the body are skipped
    // further down.
    std::string clean;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            clean += c;
    std::string head = clean.substr(0, kTransferCodePrefix.size());
    for (char& c : head)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (head != kTransferCodePrefix)
        return refused(TransferCodeStatus::Foreign, kForeign);

    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = kTransferCodePrefix.size(); i < clean.size(); ++i) {
        if (ignored(clean[i]))
            continue;
        const int s = symbol(clean[i]);
        if (s < 0)
            return refused(TransferCodeStatus::Damaged, kDamaged);
        // No more than 7 waiting bits plus 5 new ones matter, so the 16-bit mask drops only bits
        // already used.
        buffer = (buffer << 5 | static_cast<std::uint32_t>(s)) & 0xFFFFu;
        bits += 5;
        if (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    // What is left over is the padding of the last character: fewer than 5 bits, all zero.
    if (bits >= 5 || (buffer & ((1u << bits) - 1u)) != 0 || bytes.size() < 6)
        return refused(TransferCodeStatus::Damaged, kDamaged);
    // At least six bytes reach this point, so the body holds the version and one more byte, and
    // the four checksum bytes are in range.
    const std::size_t body = bytes.size() - 4;
    std::uint32_t crc = 0;
    for (int i = 0; i < 4; ++i)
        crc |= static_cast<std::uint32_t>(bytes[body + static_cast<std::size_t>(i)]) << (8 * i);
    if (crc != code_crc32(bytes.data(), body))
        return refused(TransferCodeStatus::Damaged, kDamaged);
    // The version is judged after the checksum, so a mistyped character is reported as damage and
    // not as a newer game.
    if (bytes[0] != kTransferCodeVersion)
        return bytes[0] > kTransferCodeVersion ? refused(TransferCodeStatus::Newer, kNewer)
                                               : refused(TransferCodeStatus::Damaged, kDamaged);

    TransferCodeResult r;
    Unpacker in(bytes.data() + 1, body - 1);
    bool ok = true;
    // The flags' values come last in the bytes, so their members are collected in table order
    // first; a member's index is its bit number.
    std::vector<bool DataClass::*> flags;
    for (const DataClassMember& m : kDataClassMembers)
        visit_member(m, [&](auto field, auto) {
            using T = std::remove_cvref_t<decltype(r.data.*field)>;
            if constexpr (std::is_same_v<T, float>)
                ok = ok && in.f32(r.data.*field);
            else if constexpr (std::is_same_v<T, std::int32_t>) {
                std::uint32_t v = 0;
                ok = ok && in.varint(v);
                r.data.*field = static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1u)));
            } else
                flags.push_back(field);
        });
    std::uint32_t bitset = 0;
    // Left-over bytes or bits beyond the known flags mean a layout that does not match. The raw
    // float form can carry any bit pattern, hence the finiteness check.
    ok = ok && in.varint(bitset) && in.done() && (bitset >> flags.size()) == 0 && all_finite(r.data);
    if (!ok)
        return refused(TransferCodeStatus::Damaged, kDamaged);
    for (std::size_t i = 0; i < flags.size(); ++i)
        r.data.*flags[i] = (bitset >> i) & 1u;
    r.status = TransferCodeStatus::Loaded;
    return r;
}

} // namespace sk::game
