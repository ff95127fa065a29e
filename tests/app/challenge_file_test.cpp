// A challenge file made from the record of a real bot run: read back whole, and every kind of
// damage refused with its one line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <zlib.h>

#include "app/challenge_file.h"
#include "game/scenes/challenges.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

// Sends OpenAL Soft and SDL audio to drivers that play nothing, so the spawned program needs no
// sound device on the machine running the tests.
const test_support::ProgramEnv kQuiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};

// Binary mode keeps the bytes as they are on disk, which matters when records are compared whole.
// A file that cannot be opened gives an empty string, not an error.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program is played once for the whole suite, and each test works on copies of record_. A test
// must not change record_ itself, since the others read the same string.
class ChallengeFile : public ::testing::Test {
  protected:
    // Runs the bot with seed 9 for 40 seconds, and the tests depend on both numbers: the seed is
    // checked after unpacking, and 40 seconds at 60 frames a second make the 2400 frames that
    // packed() asks for. When the program fails, record_ stays empty.
    static void SetUpTestSuite() {
        dir_ = new test_support::TempDir{"sk-challenge-test"};
        const std::string path = dir_->file("run.jsonl").string();
        const test_support::ProgramRun r =
            test_support::run_program({"--headless", "--scene", "2", "--autoplay", "--seed", "9", "--seconds",
                                       "40", "--record", path, "--data-dir", dir_->file("data").string()},
                                      kQuiet, 300);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        record_ = read(path);
    }
    static void TearDownTestSuite() { delete dir_; }

    // Packs frames 0 to 2400 of the shared record. It checks with EXPECT because gtest's ASSERT
    // macros can be used only in functions returning void, so on failure the caller goes on with
    // an empty string.
    static std::string packed() {
        std::string why;
        const std::string bytes = pack_challenge(record_, 0, 2400, why);
        EXPECT_FALSE(bytes.empty()) << why;
        return bytes;
    }

    static test_support::TempDir* dir_;
    static std::string record_;
};

test_support::TempDir* ChallengeFile::dir_ = nullptr;
std::string ChallengeFile::record_;

/// The digest of a file changed on purpose, made to hold again.
std::string redigested(std::string bytes) {
    // The last four bytes are the digest, a CRC-32 of everything before them. The old one has to
    // go before the new one is computed, or it would be counted as contents. The input must hold
    // at least four bytes, as the size is unsigned and would wrap.
    bytes.resize(bytes.size() - 4);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    // The digest is stored low byte first: 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((crc >> (8 * i)) & 0xFFu);
    return bytes;
}

TEST_F(ChallengeFile, HoldsTheRunsRecordSmallerAndGivesItBackWhole) {
    const std::string bytes = packed();
    // Asks for less than a fifth of the record's size: a record of 100000 bytes must pack into
    // fewer than 20000.
    EXPECT_LT(bytes.size() * 5, record_.size()) << "deflated: " << bytes.size() << " of " << record_.size();
    std::string why;
    const auto c = unpack_challenge(bytes, "c", why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->record, record_);
    EXPECT_EQ(c->seed(), 9u);
    EXPECT_EQ(c->first_frame, 0u);
    EXPECT_EQ(c->last_frame, 2400u);
    EXPECT_TRUE(c->recording.complete);
    EXPECT_GT(c->sender().kills, 0) << "the result the run claims comes with it";

    // A set run's record is all run: its frames to the end.
    const auto whole = unpack_challenge(pack_challenge(record_, 0, game::kWholeRecord, why), "w", why);
    ASSERT_TRUE(whole) << why;
    // kWholeRecord stands for the end of the record, and unpacking must show it resolved to the
    // real frame count.
    EXPECT_EQ(whole->last_frame, whole->recording.frames.size());

    const std::string path = dir_->file("run.skchallenge").string();
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // read_challenge opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    const auto from_file = read_challenge(path, why);
    ASSERT_TRUE(from_file) << why;
    EXPECT_EQ(from_file->record, record_);
}

TEST_F(ChallengeFile, ADamagedOrForeignFileIsRefusedWithOneLine) {
    const std::string good = packed();
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string newer = good;
    // Byte 8 holds the version. Changing it breaks the digest as well, so the case below goes
    // through redigested() to reach the version message.
    newer[8] = 2;
    std::string seed = good;
    seed[10] = static_cast<char>(seed[10] ^ 1); // seed 9 becomes 8
    std::string digest = good;
    digest.back() = static_cast<char>(digest.back() ^ 0x80);
    std::string garbage(good.size(), 'x');
    // Each kind of damage is paired with a part of the message it must give. The changed seed
    // appears twice: with the old digest the digest check answers, and with a new digest the seed
    // in the head is compared with the one in the record.
    const struct {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"a byte flipped", flipped, "is damaged: its digest does not match its contents"},
        {"the digest changed", digest, "is damaged: its digest does not match its contents"},
        {"cut short", good.substr(0, good.size() - 100), "is damaged: it is cut short"},
        {"cut inside its head", good.substr(0, 20), "is damaged: it is cut short"},
        {"bytes after its end", good + "more", "is damaged: bytes follow its end"},
        {"another version", redigested(newer), "is of version 2; this build reads version 1"},
        {"another seed, the digest not made again", seed, "is damaged: its digest does not match"},
        {"another seed, the digest made to match", redigested(seed),
         "is damaged: it names seed 8, its record seed 9"},
        {"garbage", garbage, "is not a Sourcekeeper challenge"},
        {"a plain record", record_, "is not a Sourcekeeper challenge"},
        {"empty", "", "is not a Sourcekeeper challenge"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(unpack_challenge(c.bytes, "sent.skchallenge", why)) << c.what;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what << ": one line";
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the name passed to unpack_challenge.
        EXPECT_EQ(why.rfind("the challenge sent.skchallenge ", 0), 0u) << c.what << ": " << why;
        EXPECT_NE(why.find(c.line), std::string::npos) << c.what << ": " << why;
    }
}

TEST_F(ChallengeFile, AnyOneByteChangedAnywhereIsRefused) {
    const std::string good = packed();
    std::size_t tried = 0;
    // Tries each of the first 64 bytes, where the head lies, then one byte in 11 to keep the test
    // short.
    for (std::size_t at = 0; at < good.size(); at += at < 64 ? 1 : 11) {
        // The lowest and the highest bit of the byte, one at a time, each on a fresh copy.
        for (const unsigned char bit : {0x01, 0x80}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ bit);
            std::string why;
            EXPECT_FALSE(unpack_challenge(bytes, "c", why)) << "byte " << at;
            EXPECT_FALSE(why.empty()) << "byte " << at;
            ++tried;
        }
    }
    // Guards against a loop that tried too little. With two tries a position, more than 250 needs
    // 126 positions: 64 in the head and 62 after it, so a file of at least 736 bytes.
    EXPECT_GT(tried, 250u);
}

TEST_F(ChallengeFile, OnlyAFinishedRunOfThisBuildIsShared) {
    std::string why;
    // Drops the record from its last end entry on, which leaves a run that never finished.
    const std::string cut = record_.substr(0, record_.rfind("{\"end\""));
    EXPECT_TRUE(pack_challenge(cut, 0, 10, why).empty());
    EXPECT_NE(why.find("no finished run"), std::string::npos) << why;
    EXPECT_TRUE(pack_challenge(record_, 0, 999999, why).empty()) << "frames past the record's end";
    std::string other = record_;
    // The 9 is the length of the searched text, so this is the index of the first character of the
    // rule set's value. The next line swaps that character for a digit that is sure to differ.
    const std::size_t rules = other.find("\"rules\":\"") + 9;
    other[rules] = other[rules] == '0' ? '1' : '0';
    EXPECT_TRUE(pack_challenge(other, 0, 10, why).empty());
    EXPECT_NE(why.find("another rule set"), std::string::npos) << why;
}

} // namespace
} // namespace sk::app
