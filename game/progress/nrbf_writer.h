#pragma once
// Writes the save file: one DataClass as [MS-NRBF] records (header, library, class with member
// types, the values, message end). Plain code of our own, no engine.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/progress/DataClass.h"

namespace sk::game {

/// The display name of the module that defines DataClass, as the BinaryLibrary record gives it.
inline constexpr std::string_view kSaveLibraryName =
    "Sourcekeeper, Version=0.1.0.0, Culture=neutral, PublicKeyToken=null";

/// Record type bytes ([MS-NRBF] RecordTypeEnumeration) that the save file uses.
enum class NrbfRecord : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

/// PrimitiveTypeEnumeration values of the three member types a DataClass has.
enum class NrbfPrimitive : std::uint8_t { Boolean = 1, Int32 = 8, Single = 11 };

/// The primitive type of a DataClass field of type T.
template <class T> constexpr NrbfPrimitive nrbf_primitive_for() {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>);
    if constexpr (std::is_same_v<T, float>)
        return NrbfPrimitive::Single;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return NrbfPrimitive::Int32;
    else
        return NrbfPrimitive::Boolean;
}

/// Little-endian byte building for NRBF records.
class NrbfWriter final {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void i32(std::int32_t v);
    void f32(float v);
    /// A LengthPrefixedString: the UTF-8 byte length in 7-bit groups, then the bytes.
    void string(std::string_view utf8);
    void record(NrbfRecord r) { u8(static_cast<std::uint8_t>(r)); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

/// The whole save file for `data`.
std::vector<std::uint8_t> encode_data_class(const DataClass& data,
                                            std::string_view library_name = kSaveLibraryName);

} // namespace sk::game
