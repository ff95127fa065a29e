// Files that do not load are kept and the record falls back; writes are all or nothing.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/SaveSystem.h"
#include "progress_test_support.h"

namespace sk::game {
namespace {

using log::Level;
using Bytes = std::vector<std::uint8_t>;

// Plants save files that must not load in a temporary data directory, loads a scene over them and
// checks the log, the record and the files left behind. damaged_kinds() derives most of its cases
// from one well-formed file, by cutting it or patching single bytes, and two tests run through the
// whole set, first without a backup and then with one. A third test damages the backup as well.
// The SaveWrite tests go the other way: they save, directly or through FullCoins(), and look at
// what the directory holds afterwards.
struct DamagedKind {
    const char* name;
    Bytes bytes;
    bool is_damage; // false: a well-formed file of another object, which logs no error
};

// Gives the first `keep` bytes of a well-formed save. `keep` has to be below the full length,
// because resize() would otherwise pad with zeros instead of cutting.
Bytes truncated(std::size_t keep) {
    Bytes b = encode_data_class(progress_test::distinct_record());
    b.resize(keep);
    return b;
}

std::vector<DamagedKind> damaged_kinds() {
    const Bytes good = encode_data_class(progress_test::distinct_record());
    Bytes huge_count = good;
    // The member count of the class record, made far larger than the file.
    const std::size_t count_at = 17 + 5 + 1 + kSaveLibraryName.size() + 1 + 4 + 10;
    // The offset adds up the stream header (17), the library record's type byte and id (5), its
    // length byte and name, then the class record's type byte (1), object id (4) and class name (1
    // + 9). The count is little-endian, so patching its fourth byte turns 23 into 0x7f000017,
    // about 2.1 billion.
    huge_count[count_at + 3] = 0x7f;
    Bytes oversized = good;
    // A complete record followed by zeros, one byte past the limit.
    oversized.resize(kMaxSaveFileBytes + 1, 0);
    // The type bytes of the class record sit just before its library id and the 62 value bytes.
    const std::size_t primitive_types_at = good.size() - 1 - 62 - 4 - 23;
    // The 62 value bytes are 8 floats, 5 ints and 10 one-byte flags (32 + 20 + 10). The class
    // record has two tables of 23 bytes, the member kinds directly before the primitive types, so
    // going back 23 more reaches the kind of the first member.
    Bytes array_member = good;
    array_member[primitive_types_at - 23] = 7; // the first member a PrimitiveArray
    Bytes null_member = good;
    null_member[primitive_types_at + 2] = 17; // the third member of primitive type Null
    Bytes long_string = good;
    // A length prefix carries seven bits per byte, and a set top bit says that another byte
    // follows. A 32-bit length needs at most five bytes, so five of 0xff still announce a sixth.
    long_string[17 + 5] = 0xff; // library name length prefix that never ends
    long_string[17 + 6] = 0xff;
    long_string[17 + 7] = 0xff;
    long_string[17 + 8] = 0xff;
    long_string[17 + 9] = 0xff;
    // Cutting 20 bytes loses the end record and the last 19 value bytes; cutting one loses the end
    // record alone, with every value still there. The last entry has all 23 members and a proper
    // end, and only its class name keeps it from being a record.
    return {
        {"empty", {}, true},
        {"header only", truncated(17), true},
        {"cut in the member names", truncated(120), true},
        {"cut in the values", truncated(good.size() - 20), true},
        {"no message end", truncated(good.size() - 1), true},
        {"text", {'h', 'e', 'l', 'l', 'o'}, true},
        {"huge member count", huge_count, true},
        {"over 64 KiB", oversized, true},
        {"array member", array_member, true},
        {"member of type Null", null_member, true},
        {"endless length prefix", long_string, true},
        {"another class",
         progress_test::build_save(progress_test::members_of(DataClass{}), "Sourcekeeper", 2, "Settings"),
         false},
    };
}

// Searches for the path inside the text, so the rest of the error's wording may differ from one
// kind of damage to another.
bool has_error_naming(const log::Capture& c, const std::string& path) {
    const auto lines = c.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const log::Line& l) {
        return l.level == Level::Error && l.text.find(path) != std::string::npos;
    });
}

bool has_level(const log::Capture& c, Level level) {
    const auto lines = c.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const log::Line& l) { return l.level == level; });
}

// An older damaged copy stays as it was: the newer one takes the next number.
TEST(DamagedSaveFile, IsKeptBesideAnOlderBadCopyAndTheRecordStartsAfreshWithoutABackup) {
    for (const DamagedKind& kind : damaged_kinds()) {
        SCOPED_TRACE(kind.name);
        progress_test::TempDir dir;
        progress_test::write_bytes(dir.file("Data.binary.bad"), {'o', 'l', 'd'});
        progress_test::write_bytes(dir.file("Data.binary"), kind.bytes);
        const std::string path = SaveSystem::SavePath(dir.path());

        log::Capture capture;
        progress_test::RecordScene scene(dir.path());
        const HighScore& record = scene.load();

        EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bad")), Bytes({'o', 'l', 'd'}));
        EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bad.1")), kind.bytes);
        EXPECT_EQ(has_error_naming(capture, path), kind.is_damage);
        // The check above sees only errors that name the path. This one rules out an error of any
        // wording for the well-formed file.
        EXPECT_FALSE(has_level(capture, Level::Error) && !kind.is_damage);
        // The record ends up as on a first start, but the file was there, so the first-start error
        // must not appear.
        EXPECT_FALSE(capture.has(Level::Error, "Save File Not Found" + path));
        EXPECT_TRUE(capture.has(Level::Warning, "Couldn't find data"));
        progress_test::expect_same_record(DataClass(record), DataClass{});
        EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary")), encode_data_class(DataClass{}));
    }
}

TEST(DamagedSaveFile, IsKeptAsBadAndTheRecordComesBackFromTheBackup) {
    DataClass older = progress_test::distinct_record();
    // 777 coins set the backup apart from the newer record's 1234 and a fresh record's 50, so the
    // comparison below shows which of the three was loaded.
    older.CoinCount = 777.f;
    for (const DamagedKind& kind : damaged_kinds()) {
        SCOPED_TRACE(kind.name);
        progress_test::TempDir dir;
        // Two saves: the first becomes the backup when the second replaces it.
        ASSERT_TRUE(SaveSystem::Write(dir.path(), older));
        ASSERT_TRUE(SaveSystem::Write(dir.path(), progress_test::distinct_record()));
        ASSERT_EQ(progress_test::read_bytes(dir.file("Data.binary.bak")), encode_data_class(older));
        progress_test::write_bytes(dir.file("Data.binary"), kind.bytes);

        log::Capture capture;
        progress_test::RecordScene scene(dir.path());
        const HighScore& record = scene.load();

        EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bad")), kind.bytes);
        EXPECT_EQ(has_error_naming(capture, SaveSystem::SavePath(dir.path())), kind.is_damage);
        EXPECT_FALSE(capture.has(Level::Warning, "Couldn't find data"));
        progress_test::expect_same_record(DataClass(record), older);
        // The load also writes the recovered record back as the save file.
        EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary")), encode_data_class(older));

        // Loading again in the same runtime has nothing left to recover, so it must log nothing.
        log::Capture next;
        progress_test::expect_same_record(DataClass(scene.load()), older);
        EXPECT_TRUE(next.lines().empty());
    }
}

TEST(DamagedSaveFile, ADamagedBackupIsKeptTooAndTheRecordStartsAfresh) {
    progress_test::TempDir dir;
    // The lengths differ by one byte, so each kept copy can be matched to the file it came from.
    progress_test::write_bytes(dir.file("Data.binary"), truncated(30));
    progress_test::write_bytes(dir.file("Data.binary.bak"), truncated(31));

    log::Capture capture;
    progress_test::RecordScene scene(dir.path());
    progress_test::expect_same_record(DataClass(scene.load()), DataClass{});
    EXPECT_TRUE(capture.has(Level::Warning, "Couldn't find data"));
    EXPECT_TRUE(has_error_naming(capture, SaveSystem::SavePath(dir.path()) + ".bak"));
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bad")), truncated(30));
    // The next save makes the save file the backup: the damaged backup is kept before that.
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bak.bad")), truncated(31));
    EXPECT_EQ(decode_data_class(progress_test::read_bytes(dir.file("Data.binary"))).status,
              SaveReadStatus::Loaded);
}

TEST(SaveWrite, ReplacesTheFileWholeKeepsTheGoodOneAsBackupAndLeavesNoTemporaryFile) {
    progress_test::TempDir dir;
    DataClass first;
    first.CoinCount = 60.f;
    DataClass second;
    second.CoinCount = 70.f;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), first));
    // The first write had no file to replace, so there is nothing to back up yet.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Data.binary.bak")));
    ASSERT_TRUE(SaveSystem::Write(dir.path(), second));
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary")), encode_data_class(second));
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bak")), encode_data_class(first));

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // directory_iterator gives names in no fixed order, so they are sorted before the exact
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Data.binary", "Data.binary.bak"}));
}

TEST(SaveWrite, AFailedWriteLogsAnErrorLeavesTheOldFileAndTheGameGoesOn) {
    progress_test::TempDir dir;
    DataClass stored;
    stored.CoinCount = 321.f;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), stored));
    const Bytes before = progress_test::read_bytes(dir.file("Data.binary"));

    progress_test::RecordScene scene(dir.path());
    HighScore& record = scene.load();
    ASSERT_EQ(record.CurrentCoins, 321.f);
    log::Capture capture;
    {
        // No temporary file can be made where the directory was.
        progress_test::BlockedDir blocked(dir.path());
        // The inner scope ends right after this call, which puts the directory back before the
        // files are read below.
        record.FullCoins();
    }

    EXPECT_EQ(record.CurrentCoins, 2000.f);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Level::Error);
    // rfind() from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(lines[0].text.rfind("Couldn't save the progress to " + SaveSystem::SavePath(dir.path()), 0),
              0u);
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary")), before);
    EXPECT_EQ(progress_test::snapshot(dir.path()).size(), 1u) << "no temporary file is left";
}

TEST(SaveWrite, ADamagedFileIsNotMadeTheBackup) {
    progress_test::TempDir dir;
    DataClass kept;
    kept.CoinCount = 90.f;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), kept));
    // It takes this second write to create the backup that the damaged file must not replace.
    ASSERT_TRUE(SaveSystem::Write(dir.path(), kept));
    progress_test::write_bytes(dir.file("Data.binary"), truncated(50));
    ASSERT_TRUE(SaveSystem::Write(dir.path(), DataClass{}));
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary.bak")), encode_data_class(kept));
}

} // namespace
} // namespace sk::game
