// Sending a real bot run: --share writes its challenge beside the record and prints the link's
// value; SHARE writes a kept run's challenge in the data directory and says where.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/challenge_share.h"
#include "app/record_codec.h"
#include "engine/core/runtime.h"
#include "game/progress/run_history.h"
#include "game/scenes/challenges.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

// Silent audio drivers, so that the program runs here need no sound device.
const test_support::ProgramEnv kQuiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};

// Reads the file byte for byte; one that cannot be opened gives an empty string.
std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests share one bot run and must leave run.jsonl and record_ as they are. A test that wants
// to damage something makes its own copy first.
class ChallengeShare : public ::testing::Test {
  protected:
    // Plays seed 6 for 30 seconds in a data directory with no save in it. The tests rely on both:
    // the link must name seed 6 and must carry no start.
    static void SetUpTestSuite() {
        dir_ = new test_support::TempDir{"sk-share-test"};
        const std::string path = dir_->file("run.jsonl").string();
        const test_support::ProgramRun r =
            test_support::run_program({"--headless", "--scene", "2", "--autoplay", "--seed", "6", "--seconds",
                                       "30", "--record", path, "--data-dir", dir_->file("data").string()},
                                      kQuiet, 300);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        record_ = read(path);
    }
    static void TearDownTestSuite() { delete dir_; }
    static test_support::TempDir* dir_;
    static std::string record_;
};

test_support::TempDir* ChallengeShare::dir_ = nullptr;
std::string ChallengeShare::record_;

TEST_F(ChallengeShare, ShareWritesTheRecordsChallengeBesideItAndPrintsItsLink) {
    const test_support::ProgramRun r =
        test_support::run_program({"--share", dir_->file("run.jsonl").string()}, kQuiet);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::filesystem::path file = dir_->file("run.skchallenge");
    // The printed size is checked against the file on disk, so the line must describe what was
    // really written.
    EXPECT_NE(r.out.find(file.string() + ": " + std::to_string(std::filesystem::file_size(file)) + " bytes"),
              std::string::npos)
        << r.out;
    std::string why;
    const auto c = read_challenge(file.string(), why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->record, record_);
    // --share is given no frame range, so the challenge must reach the record's last frame.
    EXPECT_EQ(c->last_frame, c->recording.frames.size());

    const std::size_t at = r.out.find("index.html?challenge=");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The searched text is 21 characters long, and what follows it up to the newline is the link's
    // value. Cutting at the newline matters because anything left behind it would be decoded as
    // part of the link.
    const std::string value = r.out.substr(at + 21, r.out.find('\n', at) - at - 21);
    const auto terms = game::decode_challenge_link(value, why);
    ASSERT_TRUE(terms) << why << ": " << value;
    EXPECT_EQ(terms->seed, 6u);
    // The link and the file are made from the same run, so the claims read from each must agree.
    EXPECT_EQ(terms->sender.score, c->sender().score);
    EXPECT_EQ(terms->sender.kills, c->sender().kills);
    EXPECT_FALSE(terms->start) << "the bot's run started from a first start";

    // A record that does not exist must end in exit code 1 and one line of explanation.
    const test_support::ProgramRun torn =
        test_support::run_program({"--share", dir_->file("nothing.jsonl").string()}, kQuiet);
    EXPECT_EQ(torn.exit_code, 1);
    EXPECT_EQ(test_support::lines_of(torn.err).size(), 1u) << torn.err;
}

TEST_F(ChallengeShare, VerifyReplaysAChallengeFileAndRefusesADamagedOne) {
    // Works on a copy of the record under another name, because the challenge made from it is
    // overwritten with damaged bytes further down.
    const std::string record = dir_->file("again.jsonl").string();
    std::ofstream(record, std::ios::binary) << record_;
    ASSERT_EQ(test_support::run_program({"--share", record}, kQuiet).exit_code, 0);
    const std::string file = dir_->file("again.skchallenge").string();
    // The intact file is verified first, so the refusal below can be put down to the flipped bit
    // alone.
    const test_support::ProgramRun good = test_support::run_program({"--verify", file}, kQuiet, 120);
    EXPECT_EQ(good.exit_code, 0) << good.err;
    EXPECT_NE(good.out.find("\"matched\": true"), std::string::npos) << good.out;

    std::string bytes = read(file);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    // The damaged bytes replace the file under the same path, and the stream closes at the end of
    // the statement, before the program reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const test_support::ProgramRun bad = test_support::run_program({"--verify", file}, kQuiet, 120);
    EXPECT_EQ(bad.exit_code, 1);
    // A refused file must give no report at all on standard output.
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "sourcekeeper: the challenge " + file +
                           " is damaged: its digest does not match its contents\n");
}

// Two runs are put in the history, one with its record and one without, and then shared by number.
// Numbering starts at 1 in the order they were added.
TEST_F(ChallengeShare, AKeptRunIsWrittenInTheDataDirectoryAndTheLineSaysWhere) {
    test_support::TempDir data{"sk-share-data"};
    std::string why;
    const auto rec = parse_recording(record_, why);
    ASSERT_TRUE(rec) << why;
    // The history is filled through the data directory before the runtime is created on it, so
    // that the installed sender finds the runs there.
    game::RunHistory history = game::RunHistory::load(data.path());
    game::RunSummary run;
    run.score = static_cast<float>(rec->claimed.score);
    // The range covers the whole record, and the challenge read back below must end at the same
    // frame.
    run.first_frame = 0;
    run.last_frame = rec->frames.size();
    ASSERT_TRUE(history.add(run, record_, why)) << why;
    ASSERT_TRUE(history.add(game::RunSummary{}, "", why)) << why; // a run kept without its record

    RuntimeConfig config;
    config.data_dir = data.path();
    Runtime runtime(config);
    install_challenge_sender(runtime);
    // The service is there only after install_challenge_sender, so this lookup must come after it;
    // the pointer is dereferenced without a check.
    const game::Challenges& challenges = *runtime.find_service<game::Challenges>();
    // The file is named after the run's number, so run 1 gives Run-1.skchallenge.
    const std::filesystem::path file = data.path() / kChallengeFolder / "Run-1.skchallenge";
    EXPECT_EQ(challenges.share(1), "Challenge saved: " + file.string());
    const auto c = read_challenge(file.string(), why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->record, record_);
    EXPECT_EQ(c->last_frame, rec->frames.size());
    // Run 2 exists with an empty record and run 99 was never added; the player gets the same
    // answer for both.
    EXPECT_EQ(challenges.share(2), "This run's record is no longer kept: it cannot be sent.");
    EXPECT_EQ(challenges.share(99), "This run's record is no longer kept: it cannot be sent.");
}

} // namespace
} // namespace sk::app
