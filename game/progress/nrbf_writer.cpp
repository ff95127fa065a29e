/*
 * Builds the bytes of one save file in a single forward pass. encode_data_class feeds every record
 * to one NrbfWriter, whose i32, f32 and string all end in bytes appended to the same vector, and
 * take() moves that vector out. Names, type codes and values are written by separate loops over
 * kDataClassMembers, so all of them must walk the table in the same order.
 */
#include "game/progress/nrbf_writer.h"

#include <cstring>
#include <type_traits>

namespace sk::game {

void NrbfWriter::i32(std::int32_t v) {
    // Unsigned, so that -1 shifts out as four FF bytes, lowest byte first.
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        u8(static_cast<std::uint8_t>(u >> shift));
}

void NrbfWriter::f32(float v) {
    std::int32_t bits = 0; // not std::bit_cast: the web build's libc++ 13 has none
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    i32(bits);
}

void NrbfWriter::string(std::string_view utf8) {
    // The high bit says another group follows: 200 is written as C8 01. An empty string still
    // passes once and writes a single 0.
    auto n = static_cast<std::uint32_t>(utf8.size());
    do {
        std::uint8_t group = n & 0x7f;
        n >>= 7;
        u8(n ? static_cast<std::uint8_t>(group | 0x80) : group);
    } while (n);
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

namespace {

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

} // namespace

std::vector<std::uint8_t> encode_data_class(const DataClass& data, std::string_view library_name) {
    NrbfWriter w;
    w.record(NrbfRecord::SerializedStreamHeader);
    w.i32(kRootId);
    w.i32(-1); // HeaderId
    w.i32(1);  // MajorVersion
    w.i32(0);  // MinorVersion

    w.record(NrbfRecord::BinaryLibrary);
    w.i32(kLibraryId);
    w.string(library_name);

    w.record(NrbfRecord::ClassWithMembersAndTypes);
    w.i32(kRootId);
    w.string("DataClass");
    w.i32(static_cast<std::int32_t>(kDataClassMembers.size()));
    for (const auto& m : kDataClassMembers)
        w.string(m.name);
    for (std::size_t i = 0; i < kDataClassMembers.size(); ++i)
        w.u8(0); // BinaryTypeEnumeration Primitive
    for (const auto& m : kDataClassMembers)
        std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(data.*field)>;
                // The code comes from the field's own type, the same test that picks the width of
                // its value below: four bytes, or one for a bool.
                w.u8(static_cast<std::uint8_t>(nrbf_primitive_for<T>()));
            },
            m.field);
    w.i32(kLibraryId);

    for (const auto& m : kDataClassMembers)
        std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(data.*field)>;
                if constexpr (std::is_same_v<T, float>)
                    w.f32(data.*field);
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    w.i32(data.*field);
                else
                    w.u8(data.*field ? 1 : 0);
            },
            m.field);

    w.record(NrbfRecord::MessageEnd);
    return w.take();
}

} // namespace sk::game
