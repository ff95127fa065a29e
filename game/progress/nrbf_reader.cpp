/*
 * Decodes a .NET binary serialization stream holding one DataClass. decode_data_class checks the
 * size and header, gathers library ids and stops at the first object record; read_data_class then
 * reads the member names, types and values. Both move the same Cursor forward, so a value that is
 * not wanted must still be skipped by its exact length. Members are matched by name through
 * kDataClassMembers; one the stream lacks keeps its default.
 */
#include "game/progress/nrbf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/progress/nrbf_writer.h"

namespace sk::game {

namespace {

// Reads never run past the end; a failed read leaves the cursor failed for good.
class Cursor {
  public:
    // Holds a view of the input, not a copy: the names string() returns point into it and last as
    // long as the caller's bytes.
    explicit Cursor(std::span<const std::uint8_t> b) : bytes_(b) {}

    // Failed reads return zeros or empty views, so a caller may do several reads and ask once
    // afterwards, before it relies on the values.
    bool failed() const { return failed_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    std::uint8_t u8() {
        if (!need(1))
            return 0;
        return bytes_[pos_++];
    }
    std::int32_t i32() {
        if (!need(4))
            return 0;
        std::uint32_t u = 0;
        // Built from the lowest byte up, so the result does not depend on the machine's byte
        // order.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(bytes_[pos_++]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    float f32() {
        const std::int32_t bits = i32();
        float v = 0.f; // not std::bit_cast: the web build's libc++ 13 has none
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool skip(std::size_t n) {
        if (!need(n))
            return false;
        pos_ += n;
        return true;
    }
    /// A LengthPrefixedString as a view into the input (at most five length bytes, below 2^31).
    std::string_view string() {
        std::uint32_t length = 0;
        // Seven bits a byte, lowest first, the high bit meaning more follow: AC 02 is 44 + 2 * 128
        // = 300.
        for (int i = 0;; ++i) {
            const std::uint8_t b = u8();
            if (failed_)
                return {};
            // The fifth byte supplies bits 28 and up. At most 07 keeps the length below 2^31 and
            // also rules out a sixth byte.
            if (i == 4 && b > 0x07)
                return fail();
            length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        if (!need(length))
            return {};
        std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

  private:
    // Compares with what is left instead of adding to pos_, so a huge length cannot overflow the
    // sum.
    bool need(std::size_t n) {
        if (failed_ || n > remaining()) {
            failed_ = true;
            return false;
        }
        return true;
    }
    std::string_view fail() {
        failed_ = true;
        return {};
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

constexpr std::uint8_t kBinaryTypePrimitive = 0;

// Bytes of one primitive member value, or nothing for a type a member cannot have.
// Char (3) and Decimal (5) have a length of their own and are measured while skipping.
std::optional<std::size_t> fixed_size(std::uint8_t primitive) {
    switch (primitive) {
    case 1:  // Boolean
    case 2:  // Byte
    case 10: // SByte
        return 1;
    case 7:  // Int16
    case 14: // UInt16
        return 2;
    case 8:  // Int32
    case 11: // Single
    case 15: // UInt32
        return 4;
    case 6:  // Double
    case 9:  // Int64
    case 12: // TimeSpan
    case 13: // DateTime
    case 16: // UInt64
        return 8;
    default:
        return std::nullopt;
    }
}

// Moves past one value. False with the cursor not failed means a type of unknown size, which
// read_data_class uses to pick its message.
bool skip_value(Cursor& in, std::uint8_t primitive) {
    if (primitive == 3) { // Char: one UTF-8 sequence
        const std::uint8_t lead = in.u8();
        // The lead byte tells how many bytes follow: C3 has one more, E2 two, F0 three.
        const std::size_t more = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
        return !in.failed() && in.skip(more);
    }
    if (primitive == 5) { // Decimal: its text as a LengthPrefixedString
        in.string();
        return !in.failed();
    }
    const auto n = fixed_size(primitive);
    return n && in.skip(*n);
}

const DataClassMember* find_member(std::string_view name) {
    for (const auto& m : kDataClassMembers)
        if (m.name == name)
            return &m;
    return nullptr;
}

SaveReadResult damaged(const char* why) {
    SaveReadResult r;
    r.status = SaveReadStatus::Damaged;
    r.problem = why;
    return r;
}

SaveReadResult other_object() {
    SaveReadResult r;
    r.status = SaveReadStatus::OtherObject;
    return r;
}

struct Member {
    std::string_view name;
    std::uint8_t primitive = 0;
};

SaveReadResult read_data_class(Cursor& in, const std::vector<std::int32_t>& libraries) {
    // Each member takes at least one byte of name length and one of type.
    const std::int32_t count = in.i32();
    if (in.failed())
        return damaged("truncated");
    // Bounds the allocation below by the input: with 10 bytes left, at most 5 members are
    // accepted. The negative test must precede the cast, which would turn -1 into a huge number.
    if (count < 0 || static_cast<std::size_t>(count) > in.remaining() / 2)
        return damaged("member count larger than the file");

    std::vector<Member> members(static_cast<std::size_t>(count));
    // The stream stores names, then type kinds, then primitive types, as three separate runs,
    // hence three loops over the same members.
    for (auto& m : members)
        m.name = in.string();
    for (std::size_t i = 0; i < members.size() && !in.failed(); ++i)
        if (in.u8() != kBinaryTypePrimitive && !in.failed())
            return damaged("a DataClass member that is not a primitive");
    for (auto& m : members)
        m.primitive = in.u8();
    const std::int32_t library = in.i32();
    // One test covers the loops above as well, since a failed cursor stays failed.
    if (in.failed())
        return damaged("truncated");
    if (std::find(libraries.begin(), libraries.end(), library) == libraries.end())
        return damaged("class record names an unknown library");

    SaveReadResult r;
    for (const auto& m : members) {
        // A name that occurs twice is read twice, and the later value stays.
        const DataClassMember* known = find_member(m.name);
        bool taken = false;
        if (known)
            std::visit(
                [&](auto field) {
                    using T = std::remove_cvref_t<decltype(r.data.*field)>;
                    // Returns before reading a byte, so skip_value below can pass the value by the
                    // type the stream gives and the next member still lines up.
                    if (m.primitive != static_cast<std::uint8_t>(nrbf_primitive_for<T>()))
                        return; // same name, other type: not our member
                    // The last branch takes one byte for whatever is neither float nor int32; a
                    // new field type in DataClass needs a branch of its own.
                    if constexpr (std::is_same_v<T, float>)
                        r.data.*field = in.f32();
                    else if constexpr (std::is_same_v<T, std::int32_t>)
                        r.data.*field = in.i32();
                    else
                        r.data.*field = in.u8() != 0;
                    taken = true;
                },
                known->field);
        if (!taken && !skip_value(in, m.primitive))
            return damaged(in.failed() ? "truncated" : "a member of an unknown primitive type");
        if (in.failed())
            return damaged("truncated");
    }

    if (static_cast<NrbfRecord>(in.u8()) != NrbfRecord::MessageEnd || in.failed())
        return damaged(in.failed() ? "truncated" : "no message end after the values");
    // No game rule holds for NaN or an infinity (a health below zero is never true for NaN).
    if (!all_finite(r.data))
        return damaged("a value that is not a finite number");
    r.status = SaveReadStatus::Loaded;
    return r;
}

} // namespace

// Visits the member table, so a float field added there is covered without a change here; fields
// of other types are passed over.
bool all_finite(const DataClass& data) {
    bool finite = true;
    for (const auto& m : kDataClassMembers)
        std::visit(
            [&](auto field) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(data.*field)>, float>)
                    finite = finite && std::isfinite(data.*field);
            },
            m.field);
    return finite;
}

SaveReadResult decode_data_class(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return damaged("empty");
    // Refused before parsing starts, which also bounds the work done below.
    if (bytes.size() > kMaxSaveFileBytes)
        return damaged("larger than 64 KiB");

    Cursor in(bytes);
    if (static_cast<NrbfRecord>(in.u8()) != NrbfRecord::SerializedStreamHeader)
        return damaged("no serialization header");
    // Kept to compare with the id of the object record found later.
    const std::int32_t root_id = in.i32();
    in.i32(); // HeaderId
    const std::int32_t major = in.i32();
    const std::int32_t minor = in.i32();
    if (in.failed())
        return damaged("truncated");
    if (major != 1 || minor != 0)
        return damaged("unknown format version");

    // Libraries come before the root object; the root is the first object record.
    std::vector<std::int32_t> libraries;
    // A round either returns or consumes at least its type byte, so the loop ends at the latest
    // when the input runs out.
    while (true) {
        const auto type = static_cast<NrbfRecord>(in.u8());
        // Tested before the switch, because the 0 of a failed read must not be taken for a record
        // type.
        if (in.failed())
            return damaged("truncated");
        switch (type) {
        case NrbfRecord::BinaryLibrary: {
            const std::int32_t id = in.i32();
            in.string();
            if (in.failed())
                return damaged("truncated");
            libraries.push_back(id);
            break;
        }
        case NrbfRecord::ClassWithMembersAndTypes:
        case NrbfRecord::SystemClassWithMembersAndTypes:
        case NrbfRecord::ClassWithMembers: {
            const std::int32_t object_id = in.i32();
            const std::string_view name = in.string();
            if (in.failed())
                return damaged("truncated");
            // The name comes before the id and record kind tests: a different class is a whole
            // file of another kind and is not reported as damage.
            if (name != "DataClass")
                return other_object();
            if (object_id != root_id)
                return damaged("the DataClass is not the root object");
            // The other two class records leave out the member types or the library id, both of
            // which read_data_class expects.
            if (type != NrbfRecord::ClassWithMembersAndTypes)
                return damaged("a DataClass record without member types");
            return read_data_class(in, libraries);
        }
        // A string as the root is another object too, provided its id and text are there in full.
        case NrbfRecord::BinaryObjectString:
            in.i32();
            in.string();
            return in.failed() ? damaged("truncated") : other_object();
        case NrbfRecord::MessageEnd:
            return damaged("no object");
        default:
            return damaged("unknown record type");
        }
    }
}

} // namespace sk::game
