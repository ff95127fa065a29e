// The bytes of the save file, and reading files that other writers of the format make.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/progress/nrbf_reader.h"
#include "game/progress/SaveSystem.h"
#include "progress_test_support.h"

namespace sk::game {
namespace {

using progress_test::build_save;
using progress_test::members_of;
using progress_test::RawMember;
using Bytes = std::vector<std::uint8_t>;

// Checks the save format from both sides: files our code writes are compared byte by byte with an
// image built by hand, and files built member by member are given to the decoder. The image is put
// together from small helpers that append little-endian integers and strings with a length byte in
// front. The other tests save through a scene's HighScore and load again, or change the order,
// types and names of the members, and then look at the record that comes out.
void put_i32(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
void put_string(Bytes& b, std::string_view s) {
    // One length byte is enough only up to 127, as longer strings need more than one in this
    // format. A fatal assertion needs a void function, and it leaves only this helper, not the
    // calling test.
    ASSERT_LT(s.size(), 128u);
    b.push_back(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Written out by hand from the record layout, not with our writer.
Bytes expected_first_start_file() {
    // One record byte and the integers 1, -1, 1 and 0, the same four that the string test below
    // writes through NrbfWriter: 1 + 4 * 4 = 17 bytes.
    Bytes b{0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    b.push_back(12);
    // The library's id. The class record repeats it after its type bytes to say which library the
    // class comes from.
    put_i32(b, 2);
    put_string(b, kSaveLibraryName);
    b.push_back(5);
    put_i32(b, 1);
    put_string(b, "DataClass");
    // The member count. That many names, then zero bytes, then type bytes follow, all in member
    // order, so a new member has to be added in each of these places and in the values.
    put_i32(b, 23);
    for (const char* name : {"HighScore",
                             "CoinCount",
                             "healthMultiplier",
                             "healthMultiplierCost",
                             "ShieldMultiplier",
                             "ShieldMultiplierCost",
                             "SourceMultiplier",
                             "SourceMultiplierCost",
                             "DamageMultiplier",
                             "DamageMultiplierCost",
                             "AK",
                             "PumpShotgun",
                             "ImpAR",
                             "GatlingGun",
                             "Bazooka",
                             "Uzi",
                             "GrenadeLauncher",
                             "Deagle",
                             "Music",
                             "Sound",
                             "Qualitylevel",
                             "MusicValue",
                             "SoundValue"})
        put_string(b, name);
    b.insert(b.end(), 23, 0);
    // 11 marks a float, 8 a 32-bit integer and 1 a flag. Eight floats, five integers and ten flags
    // take 32 + 20 + 10 = 62 bytes of values.
    for (int t : {11, 11, 11, 8, 11, 8, 11, 8, 11, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 11, 11})
        b.push_back(static_cast<std::uint8_t>(t));
    put_i32(b, 2);
    const Bytes values{
        0, 0, 0,    0,    0,   0, 0x48, 0x42,                                 // 0, 50
        0, 0, 0x80, 0x3f, 100, 0, 0,    0,    0, 0, 0x80, 0x3f, 100, 0, 0, 0, // 1, 100, 1, 100
        0, 0, 0x80, 0x3f, 100, 0, 0,    0,    0, 0, 0x80, 0x3f, 100, 0, 0, 0, // 1, 100, 1, 100
        0, 0, 0,    0,    0,   0, 0,    0,                                    // eight guns locked
        1, 1,                                                                 // music, sound
        2, 0, 0,    0,                                                        // quality 2
        0, 0, 0xc8, 0x42, 0,   0, 0xc8, 0x42,                                 // 100, 100
    };
    b.insert(b.end(), values.begin(), values.end());
    b.push_back(11);
    return b;
}

TEST(SaveFileFormat, FirstStartFileHasTheExactRecordsAndValueBytes) {
    progress_test::TempDir dir;
    progress_test::RecordScene scene(dir.path());
    // Loading from an empty directory already writes the first-start file, so no Save call is
    // needed.
    scene.load();
    const Bytes file = progress_test::read_bytes(dir.file("Data.binary"));
    const Bytes expected = expected_first_start_file();

    // 440 is the fixed part, 17 + 5 + 355 + 62 + 1; the added 1 is the length byte of the library
    // name.
    EXPECT_EQ(file.size(), 440u + 1u + kSaveLibraryName.size());
    EXPECT_EQ(file, expected);
    // Record sizes: header 17, library 5 plus its string, class record 355, values 62, end 1.
    const std::size_t library = 5 + 1 + kSaveLibraryName.size();
    // Fatal, because the indexes below rely on this size.
    ASSERT_EQ(file.size(), 17 + library + 355 + 62 + 1);
    EXPECT_EQ(file[17], 12);
    EXPECT_EQ(file[17 + library], 5);
    EXPECT_EQ(file.back(), 11);
}

TEST(SaveFileFormat, SoundOffMusicOnIsWrittenAsMusicOneSoundZeroAndReadsBack) {
    progress_test::TempDir dir;
    progress_test::RecordScene scene(dir.path());
    HighScore& record = scene.load();
    record.Sound = false;
    record.Music = true;
    record.Save();

    const Bytes file = progress_test::read_bytes(dir.file("Data.binary"));
    // The values are the last 62 bytes before the end byte. Ten 4-byte numbers come first, then
    // eight gun flags at 40 to 47, so Music is at 48 and Sound at 49.
    const std::size_t values = file.size() - 1 - 62;
    EXPECT_EQ(file[values + 48], 1) << "Music";
    EXPECT_EQ(file[values + 49], 0) << "Sound";

    const HighScore& again = scene.load();
    EXPECT_FALSE(again.Sound);
    EXPECT_TRUE(again.Music);
}

TEST(SaveFileFormat, EveryFieldSurvivesARoundTripThroughTheRecord) {
    progress_test::TempDir dir;
    progress_test::RecordScene scene(dir.path());
    HighScore& record = scene.load();
    record.CopyFrom(progress_test::distinct_record());
    record.Save();
    progress_test::expect_same_record(DataClass(scene.load()), progress_test::distinct_record());
}

// One flag set at a time, so that two flags swapped on the way cannot hide each other.
TEST(SaveFileFormat, EachFlagRoundTripsOnItsOwn) {
    const std::vector<bool HighScore::*> flags{
        &HighScore::AK,      &HighScore::PumpShotgun, &HighScore::ImpAR,           &HighScore::GatlingGun,
        &HighScore::Bazooka, &HighScore::Uzi,         &HighScore::GrenadeLauncher, &HighScore::Deagle,
        &HighScore::Sound,   &HighScore::Music};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // A new directory for each flag, so each round starts from first-start values and only
        // flag i may differ from them.
        progress_test::TempDir dir;
        progress_test::RecordScene scene(dir.path());
        HighScore& record = scene.load();
        record.*flags[i] = !(record.*flags[i]);
        record.Save();
        const HighScore& again = scene.load();
        for (std::size_t j = 0; j < flags.size(); ++j)
            EXPECT_EQ(again.*flags[j], i == j ? !(HighScore{}.*flags[j]) : HighScore{}.*flags[j])
                << "flipped " << i << ", looking at " << j;
    }
}

TEST(SaveFileFormat, MembersInAnotherOrderFromAnotherLibraryLoadTheSame) {
    std::vector<RawMember> members = members_of(progress_test::distinct_record());
    std::reverse(members.begin(), members.end());
    // Reversed and then turned by seven, so that neither the old order nor its mirror image fits;
    // values have to be matched by name.
    std::rotate(members.begin(), members.begin() + 7, members.end());
    // Library id 9 instead of 2 shows that the reader does not count on the id our own files use.
    const Bytes file =
        build_save(members, "Assembly-Other, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null",
                   /*library_id=*/9);
    const SaveReadResult r = decode_data_class(file);
    ASSERT_EQ(r.status, SaveReadStatus::Loaded) << r.problem;
    progress_test::expect_same_record(r.data, progress_test::distinct_record());
}

TEST(SaveFileFormat, MissingMembersKeepFirstStartValuesAndUnknownOnesAreSkipped) {
    std::vector<RawMember> members = members_of(progress_test::distinct_record());
    // Drop three members; add members we do not know, of sizes that must be skipped exactly, and
    // one known name with another type.
    std::erase_if(members, [](const RawMember& m) {
        return m.name == "CoinCount" || m.name == "AK" || m.name == "SoundValue";
    });
    // These go between known members, so a skip that is one byte off would garble the values after
    // them. Extra64 takes 8 bytes, Note a length byte and three characters.
    members.insert(members.begin() + 3, {"Extra64", 9, {1, 2, 3, 4, 5, 6, 7, 8}});
    members.insert(members.begin() + 5, {"Note", 5, {3, '1', '.', '5'}});
    // One character in three UTF-8 bytes: its size has to be read from the first byte, 0xe2.
    members.push_back({"Letter", 3, {0xe2, 0x82, 0xac}});
    // The proper Qualitylevel is still in the list, so this second one of another type must not
    // replace its value.
    members.push_back({"Qualitylevel", 6, {0, 0, 0, 0, 0, 0, 0x10, 0x40}}); // a Double: not ours
    const SaveReadResult r = decode_data_class(build_save(members, "Sourcekeeper"));
    ASSERT_EQ(r.status, SaveReadStatus::Loaded) << r.problem;

    DataClass expected = progress_test::distinct_record();
    expected.CoinCount = DataClass{}.CoinCount;
    expected.AK = DataClass{}.AK;
    expected.SoundValue = DataClass{}.SoundValue;
    progress_test::expect_same_record(r.data, expected);
}

TEST(SaveFileFormat, QualityLevelOutsideOneToThreeIsKeptAsStored) {
    for (std::int32_t level : {0, 4, -1, 99}) {
        progress_test::TempDir dir;
        DataClass stored;
        // Loading must not clamp the level: 99 comes back as 99, not as 3.
        stored.Qualitylevel = level;
        ASSERT_TRUE(SaveSystem::Write(dir.path(), stored));
        progress_test::RecordScene scene(dir.path());
        EXPECT_EQ(scene.load().Qualitylevel, level);
    }
}

TEST(SaveFileFormat, AnotherRootClassIsNoRecord) {
    std::vector<RawMember> members = members_of(DataClass{});
    // The name starts with "DataClass", so a comparison of prefixes would accept it wrongly.
    EXPECT_EQ(decode_data_class(build_save(members, "Sourcekeeper", 2, "DataClassV2")).status,
              SaveReadStatus::OtherObject);
    // A lone string as the root object.
    NrbfWriter w;
    w.record(NrbfRecord::SerializedStreamHeader);
    // The first 1 names the root object, and the string below carries that id.
    for (std::int32_t v : {1, -1, 1, 0})
        w.i32(v);
    w.record(NrbfRecord::BinaryObjectString);
    w.i32(1);
    // The text equals the class name, so only the kind of record tells that this is no saved
    // object.
    w.string("DataClass");
    w.record(NrbfRecord::MessageEnd);
    EXPECT_EQ(decode_data_class(w.bytes()).status, SaveReadStatus::OtherObject);
}

TEST(SaveFileFormat, SavePathIsTheDirectoryWithoutTrailingSeparatorThenDataBinary) {
    EXPECT_EQ(SaveSystem::SavePath("/data/app"), "/data/app/Data.binary");
    EXPECT_EQ(SaveSystem::SavePath("/data/app/"), "/data/app/Data.binary");
    // An empty directory means the current one; joining it plainly would give "/Data.binary" at
    // the root.
    EXPECT_EQ(SaveSystem::SavePath(""), "./Data.binary");
}

} // namespace
} // namespace sk::game
