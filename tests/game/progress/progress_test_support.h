#pragma once
// A real temporary data directory and a runtime whose scene holds one HighScore, as a game scene.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <sys/stat.h>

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

/// What a directory holds: each name with its kind, bytes and inode, to show that nothing changed.
struct DirEntry {
    bool directory = false;
    std::vector<std::uint8_t> bytes;
    std::uintmax_t inode = 0;
    bool operator==(const DirEntry&) const = default;
};
using DirSnapshot = std::map<std::string, DirEntry>;

inline DirSnapshot snapshot(const std::filesystem::path& dir) {
    DirSnapshot out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        DirEntry entry;
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        entry.inode = st.st_ino;
        entry.directory = S_ISDIR(st.st_mode);
        if (!entry.directory)
            entry.bytes = read_bytes(e.path());
        out[e.path().filename().string()] = entry;
    }
    return out;
}

inline std::uintmax_t inode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

/// Makes every write into a data directory fail the way a vanished or read-only one does, without
/// permissions (which root ignores): the directory is moved aside and a plain file takes its path,
/// so a temporary file cannot be created beside the save. Put back when asked or when it goes.
class BlockedDir final {
  public:
    explicit BlockedDir(std::filesystem::path dir) : dir_(std::move(dir)), away_(dir_.string() + ".away") {
        std::filesystem::rename(dir_, away_);
        std::ofstream(dir_) << "not a directory";
    }
    ~BlockedDir() { unblock(); }
    BlockedDir(const BlockedDir&) = delete;
    BlockedDir& operator=(const BlockedDir&) = delete;
    void unblock() {
        if (done_)
            return;
        done_ = true;
        std::filesystem::remove(dir_);
        std::filesystem::rename(away_, dir_);
    }

  private:
    std::filesystem::path dir_;
    std::filesystem::path away_;
    bool done_ = false;
};

/// A runtime over a data directory whose scene 0 is one object with a HighScore.
class RecordScene final {
  public:
    explicit RecordScene(const std::filesystem::path& data_dir) : runtime_(config(data_dir)) {
        runtime_.register_scene(0, "Record", [](Scene& s) { s.create("HighScore").add<HighScore>(); });
    }
    /// Loads (or reloads) the scene; the first HighScore of the runtime reads the save file, the
    /// ones after it take the session's record.
    HighScore& load() {
        runtime_.load_scene(0);
        return *runtime_.scene()->find_object_of_type<HighScore>();
    }

    Runtime& runtime() { return runtime_; }

  private:
    static RuntimeConfig config(const std::filesystem::path& dir) {
        RuntimeConfig c;
        c.data_dir = dir;
        return c;
    }
    Runtime runtime_;
};

} // namespace sk::game::progress_test
