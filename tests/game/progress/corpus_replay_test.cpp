// Replays the fuzzer's seed corpus through the reader: nothing crashes, the good files load.
#include <filesystem>

#include <gtest/gtest.h>

#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "progress_test_support.h"

namespace sk::game {
namespace {

const std::filesystem::path kCorpus =
    std::filesystem::path(__FILE__).parent_path() / "../../../fuzz/corpus/save";

TEST(SaveCorpus, EveryFileReadsAndTheGoodOnesLoad) {
    ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
    int good = 0, bad = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        const SaveReadResult r = decode_data_class(progress_test::read_bytes(entry.path()));
        if (name.starts_with("good-")) {
            EXPECT_EQ(r.status, SaveReadStatus::Loaded) << name << ": " << r.problem;
            ++good;
        } else {
            EXPECT_NE(r.status, SaveReadStatus::Loaded) << name;
            ++bad;
        }
    }
    EXPECT_GE(good, 3);
    EXPECT_GE(bad, 1);
}

// The committed first-start file is what the game writes today, byte for byte.
TEST(SaveCorpus, FirstStartSeedIsTheFileTheGameWrites) {
    EXPECT_EQ(progress_test::read_bytes(kCorpus / "good-first-start.binary"), encode_data_class(DataClass{}));
    const SaveReadResult r = decode_data_class(progress_test::read_bytes(kCorpus / "good-round-trip.binary"));
    ASSERT_EQ(r.status, SaveReadStatus::Loaded);
    progress_test::expect_same_record(r.data, progress_test::distinct_record());
}

} // namespace
} // namespace sk::game
