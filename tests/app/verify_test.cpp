// A score checked by replaying it: --verify replays a record of a real bot run and prints what it
// came to; a record tampered with (its claimed score, one input frame, its seed, a byte of a
// digest), cut short, damaged or made under other rules is refused with one line and status 1.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/scenes/rules_digest.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

using nlohmann::json;

// Plays one bot run through the real program, then starts the program again on the record it
// wrote, either as it came or with one thing changed. The suite's set-up keeps the run's report
// and the record's lines in static members, and the tests compare the replay's output with them. A
// changed record starts as a copy of those lines, is joined back into text, written to its own
// file in the shared directory and handed to the program, whose exit status, standard output and
// standard error are then checked.
const test_support::ProgramEnv kQuiet{{}, {{"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}}};

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string, which the JSON parse in the set-up then rejects.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes only lines that end in a newline: "a\nb" gives just "a", and the unfinished tail is
// dropped.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// Undoes split_lines: every line gets its newline back, the last one too, so an unchanged list
// gives the same text as the lines it was split from.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

/// A bot's run of two minutes, recorded, with its report; shared by the tests (one run).
class Verify : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite. The directory and record_ have to be set
    // first, because their paths go into the program's arguments. If the run fails, the ASSERT
    // returns from here with report_ and lines_ still empty.
    static void SetUpTestSuite() {
        dir_ = new test_support::TempDir{"sk-verify-test"};
        record_ = dir_->file("run.jsonl").string();
        const test_support::ProgramRun r = test_support::run_program(
            {"--headless", "--scene", "2", "--autoplay", "--seed", "4", "--seconds", "120", "--record",
             record_, "--report", dir_->file("run.json").string(), "--data-dir", dir_->file("data").string()},
            kQuiet, 300);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        report_ = json::parse(read(dir_->file("run.json").string()));
        lines_ = split_lines(read(record_));
    }
    static void TearDownTestSuite() { delete dir_; }

    // Static because GoogleTest builds a new fixture object for each test. A test must not change
    // these, only its own copies, or the tests after it would see the change.
    static test_support::TempDir* dir_;
    static std::string record_;
    static json report_;
    static std::vector<std::string> lines_;
};

test_support::TempDir* Verify::dir_ = nullptr;
std::string Verify::record_;
json Verify::report_;
std::vector<std::string> Verify::lines_;

test_support::ProgramRun verify(const std::string& path) {
    return test_support::run_program({"--verify", path}, kQuiet, 300);
}

TEST_F(Verify, AGenuineRecordVerifiesToTheResultOfItsRun) {
    // Makes sure the run is worth checking: a record of a few lines, or a run without a kill,
    // would let the comparisons below pass while proving little.
    ASSERT_GT(lines_.size(), 1000u);
    ASSERT_GT(report_["kills"].get<int>(), 0) << "the bot fought";
    // The end line is the last of the record and carries the claimed result, so it is compared
    // with the report before any replay takes place.
    const json end = json::parse(lines_.back());
    EXPECT_EQ(end["result"]["score"], report_["score"]) << "the record claims what the run came to";
    EXPECT_EQ(end["result"]["waves"], report_["waves_started"]);
    EXPECT_EQ(end["result"]["kills"], report_["kills"]);
    EXPECT_EQ(end["result"]["time"], report_["game_seconds"]);

    const test_support::ProgramRun r = verify(record_);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // With exceptions turned off, output that isn't JSON comes back as a discarded value, and the
    // next check can then print what the program really wrote.
    const json v = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(v.is_discarded()) << r.out;
    EXPECT_TRUE(v["matched"].get<bool>());
    EXPECT_EQ(v["score"], report_["score"]);
    EXPECT_EQ(v["waves"], report_["waves_started"]);
    EXPECT_EQ(v["kills"], report_["kills"]);
    EXPECT_EQ(v["time"], report_["game_seconds"]);
    EXPECT_EQ(v["frames"], report_["frames"]);
    EXPECT_EQ(v["seed"], 4);
    EXPECT_EQ(v["rules"], game::rules_digest());
    EXPECT_EQ(v["claimed"]["score"], report_["score"]);
    EXPECT_EQ(v["claimed"]["frames"], report_["frames"]);
    EXPECT_EQ(v["trace"], end["result"]["trace"]) << "the replay went the run's way all along";
}

TEST_F(Verify, ARecordOfAnotherVersionWithTheSameRulesStillVerifies) {
    json header = json::parse(lines_.front());
    // Only the version changes; the rules digest stays as recorded, and it is the digest that
    // decides whether the record may be verified.
    header["game"] = "0.0.1";
    std::vector<std::string> lines = lines_;
    lines.front() = header.dump();
    const std::string path = dir_->file("old-version.jsonl").string();
    std::ofstream(path, std::ios::binary) << joined(lines);
    const test_support::ProgramRun r = verify(path);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

/// The header, the frames and the end line of a record, to tamper with.
struct Tamper {
    // Names the case in the trace of a failed check.
    const char* what;
    /// The tampered file from the record's lines.
    std::string (*change)(std::vector<std::string> lines);
    /// The refusal line after "sourcekeeper: the record FILE ".
    std::string refusal;
    /// Whether it was replayed (a report with "matched": false on standard output).
    bool replayed;
};

// Changes one header field in place and writes the line anew. The key must be there already:
// indexing a missing one inserts null, and the typed reads in the callers' functions would throw
// on it.
void edit_header(std::vector<std::string>& lines, const char* key, const std::function<void(json&)>& f) {
    json header = json::parse(lines.front());
    f(header[key]);
    lines.front() = header.dump();
}

// Changes the last digit only, and always to a different one: "a7" becomes "a0", and "a0" becomes
// "a1". The length stays the same and the result is still hexadecimal. The digest must not be
// empty.
std::string flip_hex(std::string digest) {
    digest.back() = digest.back() == '0' ? '1' : '0';
    return digest;
}

TEST_F(Verify, ATamperedCutDamagedOrForeignRecordIsRefusedInOneLine) {
    const std::string ours = game::rules_digest();
    const std::string version = json::parse(lines_.front())["game"].get<std::string>();
    // The changes are plain function pointers, so their lambdas can't capture anything; text that
    // depends on this build goes into the refusal strings instead, which are put together here.
    const Tamper cases[] = {
        {"the claimed score one more",
         [](std::vector<std::string> lines) -> std::string {
             json end = json::parse(lines.back());
             end["result"]["score"] = end["result"]["score"].get<double>() + 1.0;
             lines.back() = end.dump();
             return joined(lines);
         },
         "does not verify: its replay comes to score ", true},
        {"one input frame steered the other way",
         [](std::vector<std::string> lines) -> std::string {
             // Searches from the middle of the record onwards and stops short of the last line,
             // which is the end line and not a frame.
             for (std::size_t i = lines.size() / 2; i + 1 < lines.size(); ++i) {
                 json f = json::parse(lines[i]);
                 if (f.contains("a") && f["a"].contains("Horizontal")) {
                     const float h = f["a"]["Horizontal"].get<float>();
                     // The new value always differs from the old: 0.5 becomes -1, while -0.5 and 0
                     // both become 1.
                     f["a"]["Horizontal"] = h > 0.f ? -1.f : 1.f;
                     lines[i] = f.dump();
                     return joined(lines);
                 }
             }
             return std::string(); // no frame moves the player: the case fails
         },
         "does not verify: its replay comes to score ", true},
        {"another seed",
         [](std::vector<std::string> lines) -> std::string {
             // The run was recorded with seed 4, so the replay starts from 5 while the claimed
             // result stays that of seed 4.
             edit_header(lines, "seed", [](json& seed) { seed = seed.get<std::uint64_t>() + 1; });
             return joined(lines);
         },
         "does not verify: its replay comes to score ", true},
        {"a byte of the rules digest",
         [](std::vector<std::string> lines) -> std::string {
             // The record comes from this same build, so its digest equals ours, and the refusal
             // can be foretold as flip_hex(ours).
             edit_header(lines, "rules", [](json& d) { d = flip_hex(d.get<std::string>()); });
             return joined(lines);
         },
         "is of another rule set: version " + version + ", rules " + flip_hex(ours) +
             "; this build is version " + version + ", rules " + ours,
         false},
        {"a byte of the start files' digest",
         [](std::vector<std::string> lines) -> std::string {
             edit_header(lines, "data", [](json& d) { d = flip_hex(d.get<std::string>()); });
             return joined(lines);
         },
         "does not load: line 1: the header's start files are not the ones its digest is of", false},
        {"cut in half",
         [](std::vector<std::string> lines) -> std::string {
             const std::string text = joined(lines);
             return text.substr(0, text.size() / 2);
         },
         "ends before its end line: it claims no result to verify", false},
        {"without its end line",
         [](std::vector<std::string> lines) -> std::string {
             lines.pop_back();
             return joined(lines);
         },
         "ends before its end line: it claims no result to verify", false},
        {"a line of something else",
         [](std::vector<std::string> lines) -> std::string {
             // This isn't JSON, so loading stops at it. The expected text ends before the line
             // number, which is therefore left unchecked.
             lines[lines.size() / 3] = "PK\x03\x04";
             return joined(lines);
         },
         "does not load: line ", false},
    };
    for (const Tamper& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.change(lines_);
        // An empty text means the change found nothing to alter. The ASSERT ends the whole test,
        // so the cases after it don't run.
        ASSERT_FALSE(text.empty());
        const std::string path = dir_->file("tampered.jsonl").string();
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the program opens it. Each case overwrites the file of the one before.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const test_support::ProgramRun r = verify(path);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 1);
        const std::vector<std::string> err = test_support::lines_of(r.err);
        ASSERT_EQ(err.size(), 1u) << r.err;
        // A search backwards from position 0 can only match at the start, so this checks a prefix;
        // the scores that follow "comes to score" may be anything. The count of lines is asserted
        // first, so err[0] exists.
        EXPECT_EQ(err[0].rfind("sourcekeeper: the record " + path + " " + c.refusal, 0), 0u) << err[0];
        const json v = json::parse(r.out, nullptr, false);
        // A record that was replayed still gets its report, with the mismatch in it; one refused
        // before the replay must leave standard output empty.
        if (c.replayed) {
            ASSERT_FALSE(v.is_discarded()) << r.out;
            EXPECT_FALSE(v["matched"].get<bool>());
        } else {
            EXPECT_EQ(r.out, "") << "nothing replayed, nothing reported";
        }
    }
}

// Goes through --replay instead of --verify: the same altered digest must stop ordinary playback
// too, with the same opening words and a single line of error.
TEST_F(Verify, ARecordOfOtherRulesIsNotReplayedEither) {
    std::vector<std::string> lines = lines_;
    edit_header(lines, "rules", [](json& d) { d = flip_hex(d.get<std::string>()); });
    const std::string path = dir_->file("other-rules.jsonl").string();
    std::ofstream(path, std::ios::binary) << joined(lines);
    const test_support::ProgramRun r = test_support::run_program(
        {"--headless", "--replay", path, "--data-dir", dir_->file("replay").string()}, kQuiet, 300);
    EXPECT_EQ(r.exit_code, 1);
    const std::vector<std::string> err = test_support::lines_of(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind("sourcekeeper: the record " + path + " is of another rule set: version ", 0), 0u)
        << err[0];
}

} // namespace
} // namespace sk::app
