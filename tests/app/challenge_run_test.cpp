// A challenge opened as the program opens one (from its file, and from its link) and played as a
// set run starts the same run: the sender's bot run, from an upgraded progress record, replayed
// with the sender's inputs in the challenge's run, goes the same way frame by frame to the same
// result. From another start it does not; and the player's own record gains nothing from one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/challenge_share.h"
#include "app/record_format.h"
#include "app/replayer.h"
#include "app/set_run.h"
#include "engine/core/runtime.h"
#include "game/progress/nrbf_writer.h"
#include "game/scenes/challenges.h"
#include "game/scenes/run_observer.h"
#include "tests/app/challenge_play.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

// Silent audio drivers for each program run here, so that no sound device is needed.
const test_support::ProgramEnv kQuiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};

// A progress record with coins, multipliers and a weapon, unlike a default DataClass. If the
// challenge lost the sender's start, the replay would begin from other values and its trace would
// show it.
game::DataClass upgraded() {
    game::DataClass d;
    d.CoinCount = 310.f;
    d.HighScore = 41.f;
    d.DamageMultiplier = 1.6f;
    d.healthMultiplier = 1.4f;
    d.Uzi = true;
    return d;
}

class ChallengeRunFromTheSender : public ::testing::Test {
  protected:
    // The order matters: the save must be in the data directory before the program starts, so that
    // the run begins from it, and the record must be complete before --share reads it.
    static void SetUpTestSuite() {
        dir_ = new test_support::TempDir{"sk-challenge-run"};
        const std::filesystem::path data = dir_->file("data");
        std::filesystem::create_directories(data);
        const std::vector<std::uint8_t> save = game::encode_data_class(upgraded());
        std::ofstream(data / "Data.binary", std::ios::binary)
            .write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
        const std::string record = dir_->file("run.jsonl").string();
        const test_support::ProgramRun r =
            test_support::run_program({"--headless", "--scene", "2", "--autoplay", "--seed", "13",
                                       "--seconds", "90", "--record", record, "--data-dir", data.string()},
                                      kQuiet, 300);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Writes run.skchallenge beside run.jsonl, which the tests open by that name, and prints
        // the link on standard output.
        const test_support::ProgramRun shared = test_support::run_program({"--share", record}, kQuiet);
        ASSERT_EQ(shared.exit_code, 0) << shared.err;
        // The searched text is 11 characters long and the link's value runs from there to the end
        // of the line. With the text at 50 and the newline at 90, the value is the 29 characters
        // from 61.
        const std::size_t at = shared.out.find("?challenge=");
        link_ = shared.out.substr(at + 11, shared.out.find('\n', at) - at - 11);
    }
    static void TearDownTestSuite() { delete dir_; }

    /// The sender's frames played in the challenge's run, asked in a player's runtime and played
    /// by the set runs' program side: what the run came to there.
    static game::SetRunResult replayed(const OpenedChallenge& opened, const Recording& sender) {
        return test_support_challenge::play_in_challenge(
            opened, sender,
            [&](const game::SetRun& run) {
                EXPECT_EQ(run.kind, "challenge");
                EXPECT_EQ(run.to_beat, opened.terms.sender.score);
            },
            [&](SetRunPlay& play) {
                const auto* run = play.runtime().find_service<game::ChallengeRun>();
                EXPECT_NE(run, nullptr) << "the challenge's screens are in place";
                // Without the service the count becomes -1, so the check fails instead of reading
                // through a null pointer.
                EXPECT_EQ(run ? run->sender().kills : -1, opened.terms.sender.kills);
            });
    }
    // Takes over the five fields in the order RunResult lists them, so that a replayed result can
    // be compared with the sender's claim in one step, trace included.
    static RunResult as_run_result(const game::SetRunResult& r) {
        return {r.score, r.waves, r.kills, r.time, r.trace};
    }

    static test_support::TempDir* dir_;
    static std::string link_;
};

test_support::TempDir* ChallengeRunFromTheSender::dir_ = nullptr;
std::string ChallengeRunFromTheSender::link_;

// The file and the link are two carriers of the same terms, so each goes through the same checks.
// The link carries no recording, which is why the inputs replayed come from the file in both
// rounds.
TEST_F(ChallengeRunFromTheSender, PlaysTheSendersRunFromItsFileAndFromItsLink) {
    std::string why;
    const auto sent = read_challenge(dir_->file("run.skchallenge").string(), why);
    ASSERT_TRUE(sent) << why;
    ASSERT_GT(sent->sender().kills, 0) << "the bot fought";
    Options from_file, from_link;
    from_file.challenge = dir_->file("run.skchallenge").string();
    from_link.challenge_link = link_;
    for (const Options* opt : {&from_file, &from_link}) {
        SCOPED_TRACE(opt->challenge.empty() ? "the link " + link_ : "the file");
        const auto opened = open_challenge(*opt, why);
        ASSERT_TRUE(opened) << why;
        EXPECT_EQ(opened->terms.seed, 13u);
        ASSERT_TRUE(opened->terms.start) << "the sender's progress record comes along";
        // The start is compared in its encoded form, so a difference in any encoded field shows
        // up, not just in the ones set by upgraded().
        EXPECT_EQ(game::encode_data_class(*opened->terms.start), game::encode_data_class(upgraded()));
        EXPECT_EQ(opened->terms.sender.kills, sent->sender().kills);
        EXPECT_EQ(as_run_result(replayed(*opened, sent->recording)), sent->sender())
            << "the same run, frame by frame";
    }
}

// Shows that the equal traces of the test above are no accident: each challenge here differs from
// the sender's in one thing, and the same inputs must then leave another trace.
TEST_F(ChallengeRunFromTheSender, FromAnotherStartTheSameInputsGoAnotherWay) {
    std::string why;
    const auto sent = read_challenge(dir_->file("run.skchallenge").string(), why);
    ASSERT_TRUE(sent) << why;
    Options opt;
    opt.challenge = dir_->file("run.skchallenge").string();
    auto first_start = open_challenge(opt, why);
    ASSERT_TRUE(first_start) << why;
    // The sender's start is taken out in both places where the opened challenge holds it, while
    // the seed stays 13.
    first_start->terms.start.reset();
    first_start->start_files.clear();
    auto other_seed = open_challenge(opt, why);
    // Here the sender's start is kept and the seed moves from 13 to 14.
    other_seed->terms.seed = 14;
    EXPECT_NE(replayed(*first_start, sent->recording).trace, sent->sender().trace);
    EXPECT_NE(replayed(*other_seed, sent->recording).trace, sent->sender().trace);
}

// The player's save is put in place before the runtime is created on that directory, and its bytes
// are compared after a full run. The score above zero shows that the run did earn something that
// could have been paid in.
TEST_F(ChallengeRunFromTheSender, AChallengeRunPaysNothingIntoThePlayersRecord) {
    test_support::TempDir player{"sk-challenge-player"};
    const std::vector<std::uint8_t> save = game::encode_data_class(upgraded());
    const std::string before(save.begin(), save.end());
    std::ofstream(player.file("Data.binary"), std::ios::binary) << before;
    RuntimeConfig config;
    config.data_dir = player.path();
    Runtime own(config);
    install_set_runs(own);
    install_challenge_sender(own);
    std::string why;
    Options opt;
    opt.challenge_link = link_;
    const auto opened = open_challenge(opt, why);
    ASSERT_TRUE(opened) << why;
    // The challenge has to be asked first: the headless play that follows takes the run that was
    // asked for in this runtime.
    ASSERT_TRUE(ask_challenge(own, *opened));
    const auto outcome = play_set_run_headless(own, 60 * 60 * 20);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->finished) << "the bot played it to its end";
    EXPECT_GT(outcome->result.score, 0.0);
    std::ifstream in(player.file("Data.binary"), std::ios::binary);
    // Compares the whole file byte for byte, so even a save written again with one changed value
    // fails.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before)
        << "the run's coins went into its own scratch record, not the player's";
}

TEST_F(ChallengeRunFromTheSender, ADamagedChallengeIsRefusedBeforeAnythingStarts) {
    // The damage is done to a copy, since the other tests open run.skchallenge.
    std::string bytes;
    {
        std::ifstream in(dir_->file("run.skchallenge"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Flips a single bit a third of the way into the file.
    bytes[bytes.size() / 3] = static_cast<char>(bytes[bytes.size() / 3] ^ 4);
    std::ofstream(dir_->file("bad.skchallenge"), std::ios::binary) << bytes;
    const test_support::ProgramRun file =
        test_support::run_program({"--challenge", dir_->file("bad.skchallenge").string()}, kQuiet);
    EXPECT_EQ(file.exit_code, 1);
    // The whole of standard error is compared, so a second message or a stray log line would fail
    // the test too.
    EXPECT_EQ(file.err, "sourcekeeper: the challenge " + dir_->file("bad.skchallenge").string() +
                            " is damaged: its digest does not match its contents\n");
    std::string link = link_;
    // Replaces one character with a digit that is sure to differ: a 1 becomes 2, and anything else
    // becomes 1.
    link[2] = link[2] == '1' ? '2' : '1';
    const test_support::ProgramRun typed = test_support::run_program({"--challenge-link", link}, kQuiet);
    EXPECT_EQ(typed.exit_code, 1);
    EXPECT_EQ(typed.err,
              "sourcekeeper: The challenge link is damaged: a character is wrong, missing or extra.\n");
}

} // namespace
} // namespace sk::app
