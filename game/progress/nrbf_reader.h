#pragma once
// Reads the save file back into a DataClass. The file is treated as hostile input: its size is
// capped, every length and count is checked against the bytes that remain, nothing recurses, and
// only the record kinds listed in nrbf_writer.h are accepted.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/progress/DataClass.h"

namespace sk::game {

/// A record is about half a kilobyte; anything far larger is not one of ours.
inline constexpr std::size_t kMaxSaveFileBytes = 64 * 1024;

enum class SaveReadStatus {
    Loaded,      ///< a DataClass; `data` holds it
    OtherObject, ///< a well-formed start whose root object is not a DataClass
    Damaged,     ///< not readable as the records of a save file; `problem` says why
};

struct SaveReadResult {
    SaveReadStatus status = SaveReadStatus::Damaged;
    /// Members are taken by name; one the file lacks keeps its first-start value.
    DataClass data;
    const char* problem = "";
};

/// Every float member a finite number. A record that is not is damaged.
bool all_finite(const DataClass& data);

/// Damaged also when a float member is NaN or an infinity.
SaveReadResult decode_data_class(std::span<const std::uint8_t> bytes);

} // namespace sk::game
