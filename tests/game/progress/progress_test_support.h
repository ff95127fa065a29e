#pragma once
// A real temporary data directory and a runtime whose scene holds one HighScore, as a game scene.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/support/temp_dir.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/progress/nrbf_writer.h"

namespace sk::game::progress_test {

using TempDir = test_support::TempDir;

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// One member of a hand-built class record: name, PrimitiveTypeEnumeration byte, value bytes.
struct RawMember {
    std::string name;
    std::uint8_t primitive;
    std::vector<std::uint8_t> value;
};

/// The members of `data` in file order, as our writer lays them out.
inline std::vector<RawMember> members_of(const DataClass& data) {
    std::vector<RawMember> out;
    for (const auto& m : kDataClassMembers)
        std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(data.*field)>;
                NrbfWriter w;
                if constexpr (std::is_same_v<T, float>)
                    w.f32(data.*field);
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    w.i32(data.*field);
                else
                    w.u8(data.*field ? 1 : 0);
                out.push_back(
                    {std::string(m.name), static_cast<std::uint8_t>(nrbf_primitive_for<T>()), w.take()});
            },
            m.field);
    return out;
}

/// A save file as another writer might make it: any members in any order, any library.
inline std::vector<std::uint8_t> build_save(const std::vector<RawMember>& members, std::string_view library,
                                            std::int32_t library_id = 2,
                                            std::string_view class_name = "DataClass") {
    NrbfWriter w;
    w.record(NrbfRecord::SerializedStreamHeader);
    for (std::int32_t v : {1, -1, 1, 0})
        w.i32(v);
    w.record(NrbfRecord::BinaryLibrary);
    w.i32(library_id);
    w.string(library);
    w.record(NrbfRecord::ClassWithMembersAndTypes);
    w.i32(1);
    w.string(class_name);
    w.i32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members)
        w.string(m.name);
    for (std::size_t i = 0; i < members.size(); ++i)
        w.u8(0);
    for (const auto& m : members)
        w.u8(m.primitive);
    w.i32(library_id);
    for (const auto& m : members)
        for (std::uint8_t b : m.value)
            w.u8(b);
    w.record(NrbfRecord::MessageEnd);
    return w.take();
}

/// A record with every number distinct and unlike its first-start value.
inline DataClass distinct_record() {
    DataClass d;
    d.HighScore = 41.f;
    d.CoinCount = 1234.f;
    d.healthMultiplier = 1.5f;
    d.healthMultiplierCost = 150;
    d.ShieldMultiplier = 1.25f;
    d.ShieldMultiplierCost = 200;
    d.SourceMultiplier = 2.75f;
    d.SourceMultiplierCost = 250;
    d.DamageMultiplier = 3.5f;
    d.DamageMultiplierCost = 300;
    d.AK = true;
    d.ImpAR = true;
    d.Bazooka = true;
    d.GrenadeLauncher = true;
    d.Music = false;
    d.Qualitylevel = 3;
    d.MusicValue = 42.5f;
    d.SoundValue = 17.25f;
    return d;
}

/// Every one of the 23 members equal, each named in a failure.
inline void expect_same_record(const DataClass& actual, const DataClass& expected) {
    for (const auto& m : kDataClassMembers)
        std::visit([&](auto field) { EXPECT_EQ(actual.*field, expected.*field) << m.name; }, m.field);
}

/// A runtime over a data directory whose scene 0 is one object with a HighScore.
class RecordScene final {
  public:
    explicit RecordScene(const std::filesystem::path& data_dir) : runtime_(config(data_dir)) {
        runtime_.register_scene(0, "Record", [](Scene& s) { s.create("HighScore").add<HighScore>(); });
    }
    /// Loads (or reloads) the scene; the HighScore reads the save file as it is created.
    HighScore& load() {
        runtime_.load_scene(0);
        return *runtime_.scene()->find_object_of_type<HighScore>();
    }

  private:
    static RuntimeConfig config(const std::filesystem::path& dir) {
        RuntimeConfig c;
        c.data_dir = dir;
        return c;
    }
    Runtime runtime_;
};

} // namespace sk::game::progress_test
