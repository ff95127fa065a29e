#pragma once
// The progress record as a transfer code: text a player can type or paste on another device.
// A version byte, the record's fields packed (small whole numbers and tenths in a byte or two,
// other floats bit for bit, the flags as bits) and a CRC-32 of both, written in Crockford's
// base32 after "SK-". Decoding a code gives back a DataClass whose save file is the
// same bytes as the one it was made from. Plain code, no engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/progress/DataClass.h"

namespace sk::game {

/// The version the codes made now carry.
inline constexpr int kTransferCodeVersion = 1;
/// What a code starts with; anything else is not one of ours.
inline constexpr std::string_view kTransferCodePrefix = "SK-";
/// Longer than any code of ours: typed or pasted text past this is refused unread.
inline constexpr std::size_t kMaxTransferCodeLength = 160;

enum class TransferCodeStatus {
    Loaded,  ///< `data` holds the record
    Foreign, ///< not a transfer code of this game
    Damaged, ///< ours, but a character is wrong, missing or extra
    Newer,   ///< made by a newer version of the game
};

struct TransferCodeResult {
    TransferCodeStatus status = TransferCodeStatus::Foreign;
    DataClass data;
    /// Why it was refused, fit for the player.
    std::string problem;
};

/// CRC-32 (the zlib one) of `n` bytes: a code's check.
std::uint32_t code_crc32(const std::uint8_t* p, std::size_t n);

/// The code of `data` (upper case, no spaces).
std::string encode_transfer_code(const DataClass& data);

/// Reads a typed or pasted code: case, spaces, dashes and line breaks are ignored, and O, I and
/// L read as 0, 1 and 1. Refuses anything whose checksum or layout does not hold.
TransferCodeResult decode_transfer_code(std::string_view text);

} // namespace sk::game
